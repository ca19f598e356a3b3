/*
 * Exercises sword combat in a built level, from a blade's trigger contact through damage, stamina,
 * sounds and popups to the enemy's removal. The slash tests share a rig: arm() hangs a hit box
 * under the selected sword and leaves pointers to it and to its switch component for the test to
 * use. Those components find their partners only after some seconds of simulated time, so a test
 * advances the clock before relying on them. Where exact hit counts matter, bodies stand out of
 * reach and triggerEnter is called by hand. The last test instead lets a melee weapon strike
 * through its hit window.
 */
#include <algorithm>

#include "../level/level_fixture.h"
#include "combat/EnemyDeath.h"
#include "combat/FloatingTextCombat.h"
#include "combat/SlashDamage.h"
#include "combat/swordHitControl.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/packages/FloatingText.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/MeleeWeapon.h"
#include "platform/physics.h"

namespace sf::test {
namespace {

class SwordTest : public LevelTest {
 protected:
  // The chosen sword gets a blade with a trigger hit box two levels down.
  SlashDamage& arm() {
    // Dereferences the selected sword, and further down the player, so build() has to run before
    // arm().
    SceneObject& sword = *gm->swordSelected;
    SceneObject& blade = world->createObject("Blade", &sword);
    // The extra Blade level makes the lookup in swordHitControl search deeper than the sword's
    // direct children.
    SceneObject& box = world->createObject("HitBox", &blade);
    hitBox = &box.addComponent<BoxCollider>();
    hitBox->isTrigger = true;
    box.addComponent<AudioSource>();
    auto& slash = box.addComponent<SlashDamage>();
    slash.damageValue = 25;
    slash.staminaValue = 5;
    slash.HitClip = "hit";
    control = &gm->player->addComponent<swordHitControl>();
    return slash;
  }
  // The collider's own object carries the Enemy tag while the Character sits on the parent, so
  // several limbs can drain one health pool.
  Collider& enemyCollider(SceneObject& enemy, const char* name) {
    SceneObject& o = world->createObject(name, &enemy);
    o.setTag("Enemy");
    return o.addComponent<BoxCollider>();
  }
  // Stays null until arm() runs; the test for a sword without a hit box never calls it and sets
  // control itself.
  BoxCollider* hitBox = nullptr;
  swordHitControl* control = nullptr;
};

TEST_F(SwordTest, SwitchesFindTheHitBoxAfterThreeSeconds) {
  build();
  arm();
  control->deactivateHitBoxCollider();  // not found yet: nothing to switch
  // Still enabled, which shows that the early call changed nothing.
  EXPECT_TRUE(hitBox->isEnabled());
  // Just past the three-second mark, so the delayed lookup has run.
  seconds(3.1f);
  EXPECT_EQ(control->selectedSword.get(), gm->swordSelected.get());
  EXPECT_EQ(control->selectedSwordCollider.get(), hitBox);
  control->deactivateHitBoxCollider();
  EXPECT_FALSE(hitBox->isEnabled());
  control->activateHitBoxCollider();
  EXPECT_TRUE(hitBox->isEnabled());
}

TEST_F(SwordTest, SwordWithoutHitBoxIsReported) {
  build();
  control = &gm->player->addComponent<swordHitControl>();
  seconds(3.1f);
  EXPECT_FALSE(control->selectedSwordCollider);
  // With no collider found, the switch must log the problem rather than dereference null.
  control->activateHitBoxCollider();
  EXPECT_TRUE(world->log().contains("no hit box collider"));
}

TEST_F(SwordTest, EachEnemyColliderTakesAHitAndStaminaAfterFourSeconds) {
  build();
  SlashDamage& slash = arm();
  Character& player = *gm->player->getComponent<Character>();
  SceneObject& enemy = world->createObject("Enemy");
  enemy.setTag("Enemy");
  enemy.transform().localPosition = {30, 0, 0};  // out of the blade's reach: only the calls below hit
  Character& body = enemy.addComponent<Character>();
  body.invulnerable = false;
  Collider& torso = enemyCollider(enemy, "Torso");
  Collider& arm = enemyCollider(enemy, "Arm");
  SceneObject& friendObj = world->createObject("Friend");
  friendObj.transform().localPosition = {-30, 0, 0};
  Collider& friendly = friendObj.addComponent<BoxCollider>();
  frames(1);

  world->audio().clearPlayed();
  slash.triggerEnter(torso);  // in the first 4 s: no stamina charge
  // One slash of 25 takes the health from 100 to 75.
  EXPECT_EQ(body.currentHealth, 75.0f);
  EXPECT_EQ(body.lastDamage.damageValue, 25);
  // The sender is the hit box object that holds SlashDamage, not the sword or the player.
  EXPECT_EQ(body.lastDamage.sender.get(), &slash.object());
  EXPECT_EQ(player.currentStamina, 100.0f);
  seconds(4.1f);
  ASSERT_TRUE(slash._player);
  // Read after the wait, so the check below measures the two slashes alone, whatever happened to
  // stamina before.
  const float stamina = player.currentStamina;
  slash.triggerEnter(torso);
  slash.triggerEnter(arm);
  slash.triggerEnter(friendly);  // not an enemy
  // Torso and arm each count, with no once-per-body limit here: 75 - 25 - 25 = 25, and 2 x 5
  // stamina is charged below.
  EXPECT_EQ(body.currentHealth, 25.0f);
  EXPECT_EQ(player.currentStamina, stamina - 10.0f);
  // Each landed slash sounds its hit clip; the enemy's own hurt cries come on top.
  const auto& played = world->audio().played();
  EXPECT_EQ(std::count(played.begin(), played.end(), "hit"), 3);
  EXPECT_EQ(std::count(played.begin(), played.end(), "hurt"), 3);
}

TEST_F(SwordTest, NoPlayerToChargeIsReported) {
  build();
  SlashDamage& slash = arm();
  // Cleared after arm(), which needs the player, but before the four-second lookup that should
  // find it.
  gm->player = nullptr;
  seconds(4.1f);
  EXPECT_FALSE(slash._player);
  EXPECT_TRUE(world->log().contains("hits charge no stamina"));
}

TEST_F(SwordTest, EnemyColliderWithoutCharacterStillSoundsTheHit) {
  build();
  SlashDamage& slash = arm();
  SceneObject& crate = world->createObject("Crate");
  crate.setTag("Enemy");
  crate.transform().localPosition = {30, 0, 0};
  Collider& c = crate.addComponent<BoxCollider>();
  frames(1);
  world->audio().clearPlayed();
  slash.triggerEnter(c);
  // Exactly one sound: the hit clip, with no hurt cry because nothing here has a Character.
  EXPECT_EQ(world->audio().played().size(), 1u);
}

TEST_F(SwordTest, DamagePopupsAndDeath) {
  build();
  SceneObject& ftObj = world->createObject("FloatingText");
  FloatingText& ft = ftObj.addComponent<FloatingText>();
  SceneObject& enemy = world->createObject("Enemy");
  auto& popups = enemy.addComponent<FloatingTextCombat>();
  popups.number = 1;
  popups.playerNumber = 2;
  auto& anim = enemy.addComponent<Animator>();
  auto& death = enemy.addComponent<EnemyDeath>();
  frames(1);
  EXPECT_EQ(death.anim.get(), &anim);
  EXPECT_NE(death.hitHash, 0);

  DamageRecord r;
  r.damageValue = 42;
  r.hitPosition = {1, 2, 3};
  popups.PopUpDamage(r);
  EXPECT_EQ(ft.lastText, "42");
  EXPECT_TRUE(world->log().contains("damage value 42"));
  EXPECT_TRUE(world->log().contains("damage position (1.00, 2.00, 3.00)"));
  // Every hit logs them: debug lines, kept from a Release console.
  const auto& lines = world->log().records();
  // Stops the test before size() - 2 can wrap around on a log that is too short.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].level, Log::Level::Debug);
  EXPECT_EQ(lines.back().level, Log::Level::Debug);
  popups.PopUpDamagePlayer(r);
  // One popup from each of the two calls; the melee record below must leave this count at 2.
  EXPECT_EQ(ft.shownCount, 2);
  // A melee hit record is only logged, as bare values.
  MeleeHitRecord hit;
  hit.damage = 17;
  hit.hitPoint = {4, 5, 6};
  // Marks where the new records start, so the bare values are checked by position and earlier
  // lines cannot match.
  const std::size_t before = world->log().records().size();
  popups.PopUpDamage(hit);
  ASSERT_EQ(world->log().records().size(), before + 2);
  EXPECT_EQ(world->log().records()[before].text, "17");
  EXPECT_EQ(world->log().records()[before + 1].text, "(4.00, 5.00, 6.00)");
  EXPECT_EQ(world->log().records()[before].level, Log::Level::Debug);
  EXPECT_EQ(ft.shownCount, 2);

  death.react();
  death.deleteEnemy();
  // Brackets the removal delay: the enemy is still there at 4.9 s and gone by 5.1 s.
  seconds(4.9f);
  EXPECT_NE(world->find("Enemy"), nullptr);
  seconds(0.2f);
  EXPECT_EQ(world->find("Enemy"), nullptr);
}

TEST_F(SwordTest, PopupsWithoutFloatingTextOrAnimatorSkip) {
  build();
  SceneObject& enemy = world->createObject("Enemy");
  auto& popups = enemy.addComponent<FloatingTextCombat>();
  auto& death = enemy.addComponent<EnemyDeath>();
  frames(1);
  popups.PopUpDamage(DamageRecord{});
  // The cast picks the object-pointer overload and passes it null, which must be harmless.
  popups.PopUpDamage(static_cast<SceneObject*>(nullptr));
  death.react();
  // The value is logged even when there is no FloatingText to show it.
  EXPECT_TRUE(world->log().contains("damage value 0"));
}

// Every blow between characters is heard: the swing as the hit window opens,
// then the landed hit and a hurt or a death, or on a raised guard the block;
// a blocked blow pops up "Blocked" in the dealt-damage style instead of a red number.
TEST_F(SwordTest, CombatActionsSoundAndABlockReadsBlocked) {
  build();
  FloatingText& ft = world->createObject("FloatingText").addComponent<FloatingText>();
  SceneObject& rig = world->createObject("Rig");
  auto& popups = rig.addComponent<FloatingTextCombat>();
  // Distinct style numbers, 0 for dealt damage and 1 for damage to the player, let the loop tell
  // which one a popup used.
  popups.number = 0;
  popups.playerNumber = 1;
  SceneObject& attacker = world->createObject("Attacker");
  attacker.addComponent<Character>();
  SceneObject& sword = world->createObject("Sword", &attacker);
  auto& weapon = sword.addComponent<MeleeWeapon>();
  weapon.targetTags = {"Player"};
  weapon.damage = 35;
  SceneObject& defender = world->createObject("Defender");
  defender.setTag("Player");
  defender.transform().localPosition = {0, 0, 0.6f};
  // Turned to the attacker: a block covers the front only.
  defender.transform().setEulerAngles({0.0f, 180.0f, 0.0f});
  defender.addComponent<CapsuleCollider>();
  Character& ch = defender.addComponent<Character>();
  MeleeInput& guard = defender.addComponent<MeleeInput>();
  frames(1);
  struct Blow {
    bool blocking;
    const char* reaction;
    const char* popup;
  };
  // The blows build on each other, so their order matters. From 100 health, the first leaves 65,
  // the blocked one costs nothing, the third leaves 30 and the fourth kills. If the block let its
  // 35 through, the third blow would already sound as a death.
  for (const Blow& b : {Blow{false, "hurt", "35"}, Blow{true, "block", "Blocked"}, Blow{false, "hurt", "35"},
                        Blow{false, "death", "35"}}) {
    SCOPED_TRACE(b.reaction);
    world->audio().clearPlayed();
    // The guard is set before the window opens, because the hit lands during the single frame that
    // follows.
    guard.isBlocking = b.blocking;
    weapon.openHitWindow();
    frames(1);
    // Closing the window ends this blow, so the next pass opens a fresh one that can hit the same
    // defender again.
    weapon.closeHitWindow();
    popups.PopUpDamagePlayer(ch.lastDamage);
    // A blow on the raised guard rings as steel alone: no flesh hit.
    const std::vector<std::string> sounds =
        b.blocking ? std::vector<std::string>{"sword_swing", b.reaction}
                   : std::vector<std::string>{"sword_swing", "sword_hit", b.reaction};
    // Compares the whole list, so an extra, missing or misordered sound fails too.
    EXPECT_EQ(world->audio().played(), sounds);
    EXPECT_EQ(ch.lastDamage.blocked, b.blocking);
    // The killing blow also reads 35, although only 30 health was left: the popup shows the blow's
    // damage, not the health lost.
    EXPECT_EQ(ft.lastText, b.popup);
    const auto& shown = ft.popups();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const FloatingText::Popup& p) {
      return p.live && p.text == b.popup && p.style == (b.blocking ? 0 : 1);
    }));
  }
  EXPECT_TRUE(ch.isDead);
}

}  // namespace
}  // namespace sf::test
