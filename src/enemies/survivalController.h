#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class AICharacter;
class WaypointArea;

// A survival level's wave: routes every enemy for the chosen character, then
// wakes them all 4 s into the level.
class survivalController final : public Component {
 public:
  std::vector<Ref<AICharacter>> enemies;     // inactive at level start
  std::vector<Ref<WaypointArea>> wayPoints;  // 0: first character's route, 1: second's

  void started() override;

  static void reflect(ClassBuilder<survivalController>& c);

 private:
  void assignWayPoints();
  void activateEnemies();
};

}  // namespace sf
