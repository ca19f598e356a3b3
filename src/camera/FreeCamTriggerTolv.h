#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace sf {

// A zone that switches the view from one camera to another when the player
// walks in, and hands over to the next zone.
class FreeCamTriggerTolv final : public Component {
 public:
  Ref<SceneObject> CamToOFF;
  Ref<SceneObject> CamToON;
  Ref<SceneObject> TrigToOFF;
  Ref<SceneObject> TrigToON;

  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;
  static void reflect(ClassBuilder<FreeCamTriggerTolv>& c);
};

}  // namespace sf
