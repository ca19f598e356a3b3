/*
 * Turns a trigger contact with an object tagged "Enemy" into a DamageRecord, hands it to the
 * Character found through the collider's parents, then plays the clip and takes stamina from the
 * player. created() fetches the audio source and schedules findPlayer, whose result triggerEnter
 * needs only for the stamina charge.
 */
#include "combat/SlashDamage.h"

#include "level/shooterGameController.h"
#include "platform/audio.h"
#include "platform/packages/Character.h"
#include "platform/packages/DamageRecord.h"
#include "platform/packages/MeleeInput.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void SlashDamage::reflect(ClassBuilder<SlashDamage>& c) {
  c.field("damageValue", &SlashDamage::damageValue)
      .field("staminaValue", &SlashDamage::staminaValue)
      .field("HitClip", &SlashDamage::HitClip)
      .field("audioSource", &SlashDamage::audioSource)
      .field("_player", &SlashDamage::_player)
      .op("findPlayer", &SlashDamage::findPlayer);
}

void SlashDamage::created() {
  audioSource = object().getComponent<AudioSource>();
  // Until findPlayer has run, a hit still does damage but charges no stamina while _player is
  // empty.
  invoke(&SlashDamage::findPlayer, 4.0f);
}

void SlashDamage::findPlayer() {
  auto* gm = world().findObjectOfType<shooterGameController>();
  if (!gm || !gm->player) {
    world().log().warning("SlashDamage: no shooterGameController with a player; hits charge no stamina");
    return;
  }
  _player = gm->player->getComponent<Character>();
  if (!_player) world().log().warning("SlashDamage: the player has no Character; hits charge no stamina");
}

void SlashDamage::triggerFilter(TriggerFilter& filter) const { filter.tag("Enemy"); }

void SlashDamage::triggerEnter(Collider& other) {
  SceneObject& hit = other.object();
  if (!hit.compareTag("Enemy")) return;
  // heavy keeps the record's default when no MeleeInput is found. With 3 attackStates, comboIndex
  // 2 gives 2 + 1 == 3, a heavy blow while isAttacking; index 1 does not.
  DamageRecord record;
  record.damageValue = damageValue;
  record.sender = &object();
  // The weapon's own position stands for the hit position, not the point of contact.
  record.hitPosition = transform().position();
  // The combo's last blow is its heavy one.
  if (const MeleeInput* m =
          melee_.get(world(), [this] { return object().getComponentInParent<MeleeInput>(); }))
    record.heavy = m->isAttacking && m->comboIndex + 1 == static_cast<int>(m->attackStates.size());
  // A limb collider may sit below the character's root.
  if (Character* ch = hit.getComponentInParent<Character>()) ch->takeDamage(record, true);
  if (audioSource && !HitClip.empty()) audioSource->playOneShot(HitClip);
  if (_player) _player->currentStamina -= static_cast<float>(staminaValue);
}

}  // namespace sf
