/*
 * Damages characters near the blade while a hit window is open. openHitWindow() starts a fresh
 * list of victims, and update() tests a sphere around the tip each frame, passing new victims a
 * damage record and telling the owner of the hit. The window stays open across frames until it is
 * closed or the owner is found dead.
 */
#include "platform/packages/MeleeWeapon.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/packages/Character.h"
#include "platform/packages/LocalClock.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void MeleeWeapon::openHitWindow() {
  if (!swingClip.empty()) world().audio().play(swingClip, 1.0f, false);
  hitWindowOpen = true;
  hitsThisWindow = 0;
  // Emptying the list lets the next swing hit the same characters again; opening an already open
  // window does so too.
  hit_.clear();
}

void MeleeWeapon::closeHitWindow() { hitWindowOpen = false; }

void MeleeWeapon::created() {
  overlaps_.reserve(16);
  hit_.reserve(8);
}

void MeleeWeapon::update() {
  if (!hitWindowOpen) return;
  Character* owner = owner_.get(world(), [this] { return object().getComponentInParent<Character>(); });
  if (owner && owner->isDead) {
    hitWindowOpen = false;
    return;
  }
  // The window stays open while time stands still, so the swing goes on hitting once the clock
  // runs again.
  if (LocalClock::scaleFor(object(), clock_) <= 0.0f) return;  // frozen mid-swing
  Vec3 point = transform().transformPoint(tip);
  overlaps_.clear();
  world().physics().overlapSphere(point, reach, overlaps_);
  for (Collider* c : overlaps_) {
    Character* victim = c->object().getComponentInParent<Character>();
    if (!victim || victim == owner || victim->isDead) continue;
    // One character may own several colliders, or stay in the sphere for many frames; it is still
    // hit once.
    if (std::find(hit_.begin(), hit_.end(), victim) != hit_.end()) continue;
    if (!targetTags.empty() &&
        std::find(targetTags.begin(), targetTags.end(), victim->object().tag()) == targetTags.end()) {
      continue;
    }
    // Listed before the damage is dealt, and even if the blow is guarded, so a guarded blow uses
    // up this window's hit.
    hit_.push_back(victim);
    ++hitsThisWindow;
    // Filled in before the sound is chosen, because guarding() judges this very record.
    DamageRecord rec;
    rec.damageValue = damage;
    rec.sender = &object();
    rec.hitPosition = point;
    rec.recoilID = recoilID;
    // A blow on a raised guard rings as steel (the character's block sound), not flesh.
    if (!victim->invulnerable && !victim->guarding(rec) && !hitClip.empty())
      world().audio().play(hitClip, 1.0f, false);
    victim->takeDamage(rec, hitReaction);
    // A weapon with no Character above it still deals damage, but has nobody to report to.
    if (owner) {
      MeleeHitRecord mh;
      mh.attackObject = &object();
      mh.attacker = &owner->object();
      mh.target = &victim->object();
      mh.damage = damage;
      mh.hitPoint = point;
      owner->reportMeleeHit(mh);
    }
  }
}

void MeleeWeapon::reflect(ClassBuilder<MeleeWeapon>& c) {
  c.field("damage", &MeleeWeapon::damage)
      .field("reach", &MeleeWeapon::reach)
      .field("tip", &MeleeWeapon::tip)
      .field("targetTags", &MeleeWeapon::targetTags)
      .field("recoilID", &MeleeWeapon::recoilID)
      .field("hitReaction", &MeleeWeapon::hitReaction)
      .field("swingClip", &MeleeWeapon::swingClip)
      .field("hitClip", &MeleeWeapon::hitClip)
      .field("hitWindowOpen", &MeleeWeapon::hitWindowOpen)
      .field("hitsThisWindow", &MeleeWeapon::hitsThisWindow)
      .op("openHitWindow", &MeleeWeapon::openHitWindow)
      .op("closeHitWindow", &MeleeWeapon::closeHitWindow);
}

}  // namespace sf
