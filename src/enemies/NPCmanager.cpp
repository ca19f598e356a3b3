/*
 * Turns its object toward the player on each update, mirrors a saved counter into a label and
 * raises that counter by one whenever a full set of kills has been reported. enemyKills() writes
 * only the saved value; update() reads it back, so the label follows on a later update. While no
 * player is found, update() returns before it touches the label.
 */
#include "enemies/NPCmanager.h"

#include <string>

#include "platform/animator.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"

namespace sf {

void NPCmanager::reflect(ClassBuilder<NPCmanager>& c) {
  c.field("anim", &NPCmanager::anim)
      .field("Killnumb", &NPCmanager::Killnumb)
      .field("numbofEnemies", &NPCmanager::numbofEnemies)
      .field("player", &NPCmanager::player)
      .field("NPCText", &NPCmanager::NPCText)
      .op("enemyKills", &NPCmanager::enemyKills);
}

void NPCmanager::started() { player = world().findWithTag("Player"); }

void NPCmanager::update() {
  // The character is activated by the game controller's start and destroyed
  // before a reload; look again until there is one.
  if (!player || !player->activeInHierarchy()) {
    player = world().findWithTag("Player");
    if (!player) return;
  }
  transform().lookAt(player->transform().position());
  const int saved = world().prefs().getInt(keys::NPCsave);
  if (NPCText && saved != shownSaved_) {
    NPCText->text = "Students Saved: " + std::to_string(saved) + "/5";
    shownSaved_ = saved;
  }
}

void NPCmanager::enemyKills() {
  ++Killnumb;
  // With numbofEnemies at 3, the third call passes this test and resets Killnumb, so a fourth
  // begins a new set.
  if (Killnumb != numbofEnemies) return;
  if (anim) anim->setInteger("IsHappy", 1);
  Killnumb = 0;
  Prefs& prefs = world().prefs();
  const int saved = prefs.addInt(keys::NPCsave, 1);
  if (saved >= 5 && NPCText) NPCText->object().setActive(false);
}

}  // namespace sf
