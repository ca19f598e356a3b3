/*
 * Reports the player's arrival to the level's rules when an object tagged "Player" enters the
 * trigger; with no levelManager set, nothing happens.
 */
#include "enemies/destination.h"

#include "level/levelController.h"
#include "platform/physics.h"

namespace sf {

void destination::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

void destination::triggerEnter(Collider& other) {
  if (!other.object().compareTag("Player")) return;
  if (levelManager) levelManager->playerReachedDistination();
}

void destination::reflect(ClassBuilder<destination>& c) {
  c.field("levelManager", &destination::levelManager);
}

}  // namespace sf
