#pragma once

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace sf {

// Keeps a level button from being pressed while its lock overlay is shown,
// so a locked level never reaches selectLevel.
class LevelButtonLock final : public Component {
 public:
  Ref<SceneObject> lockOverlay;

  void enabled() override;
  void update() override;
  static void reflect(ClassBuilder<LevelButtonLock>& c);

 private:
  void refresh();
};

}  // namespace sf
