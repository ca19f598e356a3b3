/*
 * Turns the player's touch into one reward, then destroys the pickup. Dragon and time uses are
 * handed to the scene's survivalLevel, while healing writes to the character directly and can work
 * without a level. The pickup is marked taken only once the reward has somewhere to go.
 */
#include "powers/powerActivationCollider.h"

#include "enemies/PlayerLookup.h"
#include "platform/audio.h"
#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "powers/survivalLevel.h"

namespace sf {

void powerActivationCollider::reflect(ClassBuilder<powerActivationCollider>& c) {
  c.field("iAmDragonPower", &powerActivationCollider::iAmDragonPower)
      .field("iAmTimePower", &powerActivationCollider::iAmTimePower)
      .field("iAmHealthIncrementor", &powerActivationCollider::iAmHealthIncrementor)
      .field("_audio", &powerActivationCollider::_audio)
      .field("_survivalLevelController", &powerActivationCollider::_survivalLevelController);
}

void powerActivationCollider::enabled() {
  _audio = object().getComponent<AudioSource>();
  _survivalLevelController = world().findObjectOfType<survivalLevel>();
}

// Only the player picks it up.
void powerActivationCollider::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

void powerActivationCollider::triggerEnter(Collider& other) {
  if (taken_ || !other.object().compareTag("Player")) return;
  const bool needsLevel = iAmDragonPower || iAmTimePower;
  // The lookup on enabling may have come before the level existed, so a use that needs it tries
  // again.
  if (needsLevel && !_survivalLevelController)
    _survivalLevelController = world().findObjectOfType<survivalLevel>();
  survivalLevel* level = _survivalLevelController.get();
  if (needsLevel && !level) {
    // Nothing could receive the use; the pickup stays for a level that has one.
    warn("no survivalLevel in the scene");
    return;
  }
  taken_ = true;
  // A one-shot outlives the pickup, which goes at the end of this frame.
  if (_audio) _audio->playOneShot(_audio->clip);
  // The flags are read in order and only the first one set counts: dragon, then time, then health.
  // The level cannot be null in the first two branches, as the check above returned.
  if (iAmDragonPower) {
    level->increaseDragonPower();
  } else if (iAmTimePower) {
    level->increaseTimePower();
  } else if (iAmHealthIncrementor) {
    Character* p = other.object().getComponent<Character>();
    // The touching collider's object may carry no Character of its own; the level's player stands
    // in, or a scene lookup when there is no level.
    if (!p) p = level ? level->player() : findPlayerCharacter(world());
    if (p) p->currentHealth = p->maxHealth;
  }
  world().destroy(object());
}

}  // namespace sf
