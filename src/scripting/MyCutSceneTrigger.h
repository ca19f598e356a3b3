#pragma once

#include <vector>

#include "platform/world.h"

namespace sf {

class CutscenePlayer;

// Plays a cutscene and switches objects on and off each time the player
// walks into its trigger volume.
class MyCutSceneTrigger final : public Component {
 public:
  bool anyObjectON = false;
  bool anyObjectOFF = false;
  bool IsCutscenePlay = false;
  std::vector<Ref<SceneObject>> OnObjectList;
  std::vector<Ref<SceneObject>> OffObjectList;
  Ref<CutscenePlayer> CutsceneObject;

  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;
  static void reflect(ClassBuilder<MyCutSceneTrigger>& c);
};

}  // namespace sf
