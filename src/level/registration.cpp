#include "level/levelController.h"
#include "level/shooterGameController.h"
#include "platform/reflect.h"

namespace sf {

void registerLevelComponents(Registry& r) {
  r.add<shooterGameController>("shooterGameController");
  r.add<levelController>("levelController");
}

}  // namespace sf
