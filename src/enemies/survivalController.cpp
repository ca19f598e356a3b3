/*
 * Prepares a survival wave in two delayed steps, routes first and waking second. assignWayPoints()
 * itself schedules activateEnemies(), so the enemies already hold their route when they become
 * active. Empty entries in the enemy list are passed over.
 */
#include "enemies/survivalController.h"

#include <string>

#include "platform/packages/AICharacter.h"
#include "platform/packages/WaypointArea.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"

namespace sf {

void survivalController::reflect(ClassBuilder<survivalController>& c) {
  c.field("enemies", &survivalController::enemies)
      .field("wayPoints", &survivalController::wayPoints)
      .op("assignWayPoints", &survivalController::assignWayPoints)
      .op("activateEnemies", &survivalController::activateEnemies);
}

void survivalController::started() { invoke(&survivalController::assignWayPoints, 2.0f); }

void survivalController::assignWayPoints() {
  // Any nonzero stored selection counts as the second character, so a 2 would also pick element 1.
  const std::size_t k = world().prefs().getInt(keys::PlayerSelected) != 0 ? 1 : 0;
  WaypointArea* route = k < wayPoints.size() ? wayPoints[k].get() : nullptr;
  // Only the second route has a fallback; when k is already 0, a missing route goes straight to
  // the warning below.
  if (!route && k != 0) {
    warn("no wayPoints element " + std::to_string(k) + "; the enemies take element 0");
    route = wayPoints.empty() ? nullptr : wayPoints[0].get();
  }
  if (!route) {
    warn("no wayPoints element 0; the enemies keep their own routes");
  } else {
    for (const Ref<AICharacter>& e : enemies) {
      if (e) e->waypointArea = route;
    }
  }
  // Whatever the routes, the wave must come.
  invoke(&survivalController::activateEnemies, 2.0f);
}

void survivalController::activateEnemies() {
  for (const Ref<AICharacter>& e : enemies) {
    if (e) e->object().setActive(true);
  }
}

}  // namespace sf
