#include "combat/BodyHealthLink.h"

#include <cmath>
#include <vector>

#include "combat/Tarn_Limb_Hitbox.h"
#include "combat/Tarn_Main_Health.h"
#include "combat/Tarn_Shield.h"
#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void BodyHealthLink::reflect(ClassBuilder<BodyHealthLink>& c) {
  c.field("health", &BodyHealthLink::health)
      .field("character", &BodyHealthLink::character)
      .op("Death", &BodyHealthLink::Death);
}

void BodyHealthLink::created() {
  if (!health) health = object().getComponent<Tarn_Main_Health>();
  if (!character) character = object().getComponent<Character>();
  if (!health || !character) {
    warn("needs a Tarn_Main_Health and a Character");
  }
  // As the scene set it: a later write by anyone else (boss health, respawn,
  // a power) is the character's news for the body.
  if (character) seen_ = character->currentHealth;
  if (health) health->damaged.connect(*this, [this](int damage, Vec3 at) { blow(damage, at); });
}

void BodyHealthLink::update() { sync(); }

void BodyHealthLink::Death() { sync(); }

void BodyHealthLink::sync() {
  Tarn_Main_Health* h = health.get();
  Character* ch = character.get();
  if (!h || !ch) return;
  if (ch->currentHealth != seen_) {
    const bool wasDead = h->_health <= 0;
    const float v = std::round(std::fmax(ch->currentHealth, 0.0f));
    h->_health = v >= 2147483647.0f ? 2147483647 : static_cast<int>(v);
    if (wasDead && h->_health > 0) revive(*h);
  } else if (static_cast<float>(h->_health) != ch->currentHealth) {
    const bool wasDead = ch->currentHealth <= 0.0f;
    ch->currentHealth = static_cast<float>(h->_health);
    if (wasDead && h->_health > 0) revive(*h);  // healed by a negative blow
  }
  seen_ = ch->currentHealth;
}

void BodyHealthLink::blow(int damage, Vec3 at) {
  sync();  // the character takes the body's new health first
  Character* ch = character.get();
  if (!ch) return;
  DamageRecord record;
  record.damageValue = damage;
  record.hitPosition = at;
  ch->reportDamage(record);
}

void BodyHealthLink::revive(Tarn_Main_Health& h) {
  // The limbs and the shield switched themselves off at the death.
  std::vector<Tarn_Limb_Hitbox*> limbs;
  SceneObject* root = &object();
  root->getComponentsInChildren(limbs, true);
  for (Tarn_Limb_Hitbox* limb : limbs) {
    if (limb->MainHealth.get() != &h) continue;
    if (limb->DisableColliderOnDeath) {
      if (Collider* c = limb->object().getComponent<Collider>()) c->setEnabled(true);
    }
    limb->setEnabled(true);
  }
  if (Tarn_Shield* s = h._shield.get()) s->setEnabled(true);
}

}  // namespace sf
