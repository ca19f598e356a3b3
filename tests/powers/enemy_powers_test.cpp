/*
 * Plays two enemy powers through their timelines by calling triggerEnter directly and letting
 * simulated seconds pass. A cast sets an animator flag and switches the trigger volume off, later
 * shows the effect, and then hides it. The dragon re-arms after a rest; the rebirth restores two
 * characters and works once. Checks sit shortly before and after each change, and other tests kill
 * or freeze the caster midway or remove a target.
 */
#include "platform/packages/LocalClock.h"
#include "powers/dragonPowerEnemy.h"
#include "powers/pheonixPowerEnemy.h"
#include "powers_fixture.h"

namespace sf::testing {
namespace {

class EnemyPowersTest : public PowersWorld {
 protected:
  // An enemy with an animator, a clock, a character, its power's hidden
  // effect and the power on a trigger volume of its own.
  template <class P>
  P& enemy(const std::string& name) {
    SceneObject& e = object(name);
    e.transform().localPosition = {50, 0, 0};  // out of reach: the test calls the entries
    e.setTag("Enemy");
    e.addComponent<Animator>();
    e.addComponent<LocalClock>();
    // Overwritten for each enemy built, so after clearScene() the pointer is good again once
    // enemy() has run.
    caster = &e.addComponent<Character>();
    // Has to be created before Zone: the tests pick the effect up as children()[0].
    SceneObject& fx = object("Effect", &e);
    fx.setActive(false);
    SceneObject& zone = object("Zone", &e);
    zone.addComponent<SphereCollider>().isTrigger = true;
    P& p = zone.addComponent<P>();
    p.tagToDetect = "Player";
    p.parentAnimator = e.getComponent<Animator>();
    frames(1);
    return p;
  }
  bool volumeOn(Component& p) { return p.object().getComponent<SphereCollider>()->isEnabled(); }
  bool animBool(const char* name) { return caster->object().getComponent<Animator>()->getBool(name); }
  Character* caster = nullptr;
};

TEST_F(EnemyPowersTest, DragonWindsUpStrikesRestsAndRearms) {
  auto& d = enemy<dragonPowerEnemy>("DragonLord");
  d.dragonPower = caster->object().children()[0];
  SceneObject& dragon = *d.dragonPower;
  // A collider with another tag than tagToDetect must not start a cast.
  d.triggerEnter(body("Stranger", "Enemy"));
  EXPECT_FALSE(animBool("Dragon"));
  Collider& hero = body("Hero", "Player");
  // Kept far from the zone at x = 50, so the direct calls are what enters the volume.
  hero.object().transform().localPosition = {-50, 0, 0};
  // The second pass shows that re-arming restores the whole cycle. Counted from the entry, the
  // dragon appears between 2.95 and 3.05 s, goes between 7.95 and 8.05 s, and the volume returns
  // between 27.95 and 28.05 s.
  for (int cycle = 0; cycle < 2; ++cycle) {
    d.triggerEnter(hero);
    EXPECT_TRUE(animBool("Dragon"));
    EXPECT_FALSE(volumeOn(d));
    d.triggerEnter(hero);  // a second entry changes nothing
    seconds(2.95);
    EXPECT_FALSE(dragon.activeSelf());
    seconds(0.1);
    EXPECT_TRUE(dragon.activeSelf());
    EXPECT_FALSE(animBool("Dragon"));
    seconds(4.9);
    EXPECT_TRUE(dragon.activeSelf());
    seconds(0.1);
    EXPECT_FALSE(dragon.activeSelf());
    seconds(19.9);
    EXPECT_FALSE(volumeOn(d));
    seconds(0.1);
    EXPECT_TRUE(volumeOn(d));
  }
}

TEST_F(EnemyPowersTest, DragonOfAFallenOrFrozenEnemyDoesNotCome) {
  for (bool killed : {true, false}) {
    world->clearScene();
    auto& d = enemy<dragonPowerEnemy>("DragonLord");
    d.dragonPower = caster->object().children()[0];
    Collider& hero = body("Hero", "Player");
    hero.object().transform().localPosition = {-50, 0, 0};
    d.triggerEnter(hero);
    // Falls within the wind-up, before the dragon is due at about 3 s.
    seconds(1.0);
    if (killed) {
      caster->currentHealth = 0.0f;
    } else {
      caster->object().getComponent<LocalClock>()->paused = true;
    }
    // Makes 28.5 s since the entry. The frozen enemy has its volume back by then, although a new
    // entry still does not start a cast while the clock is paused.
    seconds(27.5);  // past the dragon's time and the rest
    EXPECT_FALSE(d.dragonPower->activeSelf());
    EXPECT_EQ(volumeOn(d), !killed);  // a corpse does not re-arm
    d.triggerEnter(hero);
    EXPECT_FALSE(animBool("Dragon"));
    if (killed) {
      caster->currentHealth = caster->maxHealth;  // brought back: armed again
      frames(1);
      EXPECT_TRUE(volumeOn(d));
    }
  }
}

TEST_F(EnemyPowersTest, RebirthRevivesBothOnceAtOneHundred) {
  auto& p = enemy<pheonixPowerEnemy>("Shaman");
  p.pheonixPower = caster->object().children()[0];
  Character& a = object("A").addComponent<Character>();
  Character& b = object("B").addComponent<Character>();
  // A maximum other than 100 shows that the rebirth sets the maximum as well as the current
  // health.
  a.maxHealth = 300.0f;
  a.currentHealth = 0.0f;
  // Still alive, and yet raised to 100 like the fallen one.
  b.currentHealth = 20.0f;
  p.enemy1 = &a;
  p.enemy2 = &b;
  Collider& hero = body("Hero", "Player");
  hero.object().transform().localPosition = {-50, 0, 0};
  p.triggerEnter(body("Stranger", "Enemy"));
  EXPECT_FALSE(animBool("Rebirth"));
  p.triggerEnter(hero);
  EXPECT_TRUE(animBool("Rebirth"));
  EXPECT_FALSE(volumeOn(p));
  seconds(2.05);
  EXPECT_TRUE(p.pheonixPower->activeSelf());
  EXPECT_FALSE(animBool("Rebirth"));
  // Reaches 4.95 s after the entry, just short of the revival; the next 0.1 s crosses it. The
  // effect has been showing since about 2 s.
  seconds(2.9);
  EXPECT_EQ(a.currentHealth, 0.0f);
  seconds(0.1);
  EXPECT_EQ(a.maxHealth, 100.0f);
  EXPECT_EQ(a.currentHealth, 100.0f);
  EXPECT_EQ(b.currentHealth, 100.0f);
  seconds(2.0);
  EXPECT_FALSE(p.pheonixPower->activeSelf());
  // Once per life of the component, even with its volume switched back on.
  a.currentHealth = 0.0f;
  // Opens the volume by hand, so it is the component's own memory that has to refuse the second
  // cast. Six seconds would be enough for another revival.
  p.object().getComponent<SphereCollider>()->setEnabled(true);
  p.triggerEnter(hero);
  seconds(6.0);
  EXPECT_FALSE(animBool("Rebirth"));
  EXPECT_EQ(a.currentHealth, 0.0f);
}

TEST_F(EnemyPowersTest, RebirthSkipsEachTargetThatIsGone) {
  for (int gone : {1, 2}) {
    world->clearScene();
    auto& p = enemy<pheonixPowerEnemy>("Shaman");
    Character& a = object("A").addComponent<Character>();
    Character& b = object("B").addComponent<Character>();
    a.currentHealth = 0.0f;
    b.currentHealth = 0.0f;
    p.enemy1 = &a;
    p.enemy2 = &b;
    Character& kept = gone == 1 ? b : a;
    // The object goes at the end of a frame, well before the revival looks at its targets about 5
    // s later.
    world->destroy((gone == 1 ? a : b).object());
    p.triggerEnter(body("Hero", "Player"));
    seconds(5.1);
    EXPECT_EQ(kept.currentHealth, 100.0f);
    // The text names the slot, so the two passes look for different lines and their counts do not
    // mix.
    EXPECT_EQ(logCount(gone == 1 ? "enemy1 is gone" : "enemy2 is gone"), 1u);
  }
}

TEST_F(EnemyPowersTest, RebirthOfAFallenCasterDoesNotHappen) {
  auto& p = enemy<pheonixPowerEnemy>("Shaman");
  p.pheonixPower = caster->object().children()[0];
  Character& a = object("A").addComponent<Character>();
  a.currentHealth = 0.0f;
  p.enemy1 = &a;
  p.triggerEnter(body("Hero", "Player"));
  seconds(1.0);
  // The caster falls 1 s in, before the effect would show. The 6 s that follow run past the time
  // of the revival, so the target staying at zero means it was called off.
  caster->currentHealth = 0.0f;
  seconds(6.0);
  EXPECT_FALSE(p.pheonixPower->activeSelf());
  EXPECT_EQ(a.currentHealth, 0.0f);
}

}  // namespace
}  // namespace sf::testing
