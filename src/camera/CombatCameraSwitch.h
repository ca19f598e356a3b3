#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scene_event.h"

namespace sf {

class Character;

// Tells the level when a fight starts and ends: a fight is on while a living
// fighter of `tagToDetect` (a character whose AI, if it has one, looks for
// someone) stands within `radius` of the player; it ends
// after `calmDelay` seconds with none. The level binds the events to the
// camera presets, so the view pulls back to show the opponent.
class CombatCameraSwitch final : public Component {
 public:
  Ref<SceneObject> player;  // empty: the active object tagged "Player"
  float radius = 7.0f;
  std::string tagToDetect = "Enemy";
  float calmDelay = 3.0f;
  SceneEvent onFightStart;
  SceneEvent onFightEnd;
  bool inFight = false;  // read only

  void created() override;
  void disabled() override;
  void fixedUpdate() override;
  static void reflect(ClassBuilder<CombatCameraSwitch>& c);

 private:
  bool opponentNear(const SceneObject& who);
  static bool fights(const Character& ch);

  bool findPlayer_ = false;
  float calm_ = 0.0f;
  std::vector<Collider*> hits_;
  QueryTag tag_;  // tagToDetect, as the physics tells it
};

}  // namespace sf
