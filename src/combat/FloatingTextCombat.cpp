/*
 * Shows damage as floating text and logs its value and position. The overloads bound to the scene
 * take the damaged object, read lastDamage from its Character and pass that record on. The
 * DamageRecord overloads only choose a text style, and popUp does the logging and the display. The
 * MeleeHitRecord overload stops at the log and shows no text.
 */
#include "combat/FloatingTextCombat.h"

#include <cstdio>
#include <string>

#include "platform/packages/Character.h"
#include "platform/packages/DamageRecord.h"
#include "platform/packages/FloatingText.h"
#include "platform/world.h"

namespace sf {

namespace {
std::string vecText(Vec3 v) {
  char buf[96];
  // snprintf keeps at most 95 characters and the terminator, so very large coordinates are cut
  // short instead of overrunning buf.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}
}  // namespace

void FloatingTextCombat::reflect(ClassBuilder<FloatingTextCombat>& c) {
  using F = FloatingTextCombat;
  // The casts pick the SceneObject overloads, since &F::PopUpDamage alone could mean any of three
  // functions.
  c.field("number", &F::number)
      .field("playerNumber", &F::playerNumber)
      .op("PopUpDamage", static_cast<void (F::*)(SceneObject*)>(&F::PopUpDamage))
      .op("PopUpDamagePlayer", static_cast<void (F::*)(SceneObject*)>(&F::PopUpDamagePlayer));
}

void FloatingTextCombat::PopUpDamage(const DamageRecord& _damageInfo) { popUp(_damageInfo, number); }

void FloatingTextCombat::PopUpDamagePlayer(const DamageRecord& _damageInfo) {
  popUp(_damageInfo, playerNumber);
}

void FloatingTextCombat::PopUpDamage(const MeleeHitRecord& _damageInfo) {
  world().log().debug(std::to_string(_damageInfo.damage));
  world().log().debug(vecText(_damageInfo.hitPoint));
}

void FloatingTextCombat::PopUpDamage(SceneObject* damaged) {
  if (!damaged) return;
  if (const Character* ch = damaged->getComponent<Character>()) PopUpDamage(ch->lastDamage);
}

void FloatingTextCombat::PopUpDamagePlayer(SceneObject* damaged) {
  if (!damaged) return;
  if (const Character* ch = damaged->getComponent<Character>()) PopUpDamagePlayer(ch->lastDamage);
}

void FloatingTextCombat::popUp(const DamageRecord& info, int style) {
  const std::string value = std::to_string(info.damageValue);
  world().log().debug("damage value " + value);
  world().log().debug("damage position " + vecText(info.hitPosition));
  // A blow caught on a raised guard reads as such, in the dealt-damage style
  // rather than a red number.
  FloatingText* ft = FloatingText::instance(world());
  // Without a FloatingText the blow has still been logged above, but nothing is drawn.
  if (!ft) return;
  if (info.blocked) {
    ft->show("Blocked", number, info.hitPosition);
  } else {
    ft->show(value, style, info.hitPosition);
  }
}

}  // namespace sf
