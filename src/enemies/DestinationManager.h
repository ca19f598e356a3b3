#pragma once

#include "platform/world.h"

namespace sf {

class CutscenePlayer;

// A waypoint: reached by the player, it reveals the next destination.
class DestinationManager : public Component {
 public:
  Ref<SceneObject> Dest;
  bool IsCutscene = false;
  Ref<CutscenePlayer> cutObj;
  bool IsLevel1 = false;

  void enabled() override { reached_ = false; }
  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;
  void ObjON();

  static void reflect(ClassBuilder<DestinationManager>& c);

 private:
  bool reached_ = false;
};

}  // namespace sf
