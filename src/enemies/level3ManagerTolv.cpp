/*
 * Schedules the destruction of objToDestroy with a delay of 5 seconds when an object tagged
 * "Player" enters the trigger, provided triggerDestroy is set and the reference is filled.
 */
#include "enemies/level3ManagerTolv.h"

#include "platform/physics.h"

namespace sf {

void level3ManagerTolv::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

void level3ManagerTolv::triggerEnter(Collider& other) {
  if (!other.object().compareTag("Player") || !triggerDestroy) return;
  if (objToDestroy) world().destroy(*objToDestroy, 5.0f);
}

void level3ManagerTolv::reflect(ClassBuilder<level3ManagerTolv>& c) {
  c.field("triggerDestroy", &level3ManagerTolv::triggerDestroy)
      .field("objToDestroy", &level3ManagerTolv::objToDestroy);
}

}  // namespace sf
