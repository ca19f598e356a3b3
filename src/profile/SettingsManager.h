#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;

// The in-level settings panel: its own graphics choice ("graphicsVal") and
// the vibration toggle.
class SettingsManager final : public Component {
 public:
  Ref<SceneObject> vibrateYES;  // shown while vibration is off
  Ref<SceneObject> vibrateNO;   // shown while vibration is on
  Ref<SceneObject> gLow;
  Ref<SceneObject> gMed;
  Ref<SceneObject> gHigh;

  void started() override;
  void GraphicsManager(int x);
  void GraphicsStartManager(int x);
  void vibrateManager();

  static void reflect(ClassBuilder<SettingsManager>& c);
};

}  // namespace sf
