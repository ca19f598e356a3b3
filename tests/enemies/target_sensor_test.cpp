/*
 * Checks which objects a sensor lists as they enter and leave its area, which one it answers with,
 * and how the powers act on whoever enters. The tests call triggerEnter() and triggerExit()
 * themselves instead of moving bodies, so a target's position matters only where distance decides.
 * Entering runs through the tag filter into the list, and a reaction follows only for a new entry.
 * The plain sensor covers the dragon and rebirth powers, each with a player side and an enemy
 * side, while the player's sensor covers snow and fire and empties its list when switched off.
 */
#include "../scripting/scripting_fixture.h"
#include "enemies/PlayerTargetSensor.h"
#include "enemies/TargetSensor.h"
#include "platform/packages/Character.h"
#include "platform/packages/Companion.h"
#include "platform/packages/LocalClock.h"
#include "scripting/deactivateEffect.h"

namespace sf::testing {
namespace {

class TargetSensorTest : public ScriptWorld {
 protected:
  template <class S>
  S& sensor(Vec3 at = {0, 0, 0}) {
    // Repeated calls add further sensors to the same world; the earlier ones stay.
    SceneObject& o = object("Sensor");
    o.transform().localPosition = at;
    o.addComponent<SphereCollider>().isTrigger = true;
    S& s = o.addComponent<S>();
    frames(1);  // started: the list is made
    return s;
  }
  // A character body with a collider, at a position.
  Collider& character(const std::string& name, const std::string& tag, Vec3 at, float health = 100.0f) {
    Collider& c = body(name, tag);
    c.object().transform().localPosition = at;
    c.object().addComponent<Character>().currentHealth = health;
    return c;
  }
  // An enemy ready for the power reactions: fire effect, freeze effect, clock.
  Collider& enemy(const std::string& name) {
    // Carries the tag Enemy, so a sensor must list that tag before it will react.
    Collider& c = character(name, "Enemy", {1, 0, 0});
    SceneObject& o = c.object();
    o.addComponent<LocalClock>();
    // The order of the children matters: fire comes first and freeze second, and the tests look
    // for them at children 0 and 1.
    object("Fire", &o).setActive(false);
    SceneObject& freeze = object("Freeze", &o);
    freeze.setActive(false);
    freeze.addComponent<deactivateEffect>();
    return c;
  }
};

TEST_F(TargetSensorTest, TracksOnlyListedTagsOnceEach) {
  auto& s = sensor<TargetSensor>();
  EXPECT_EQ(s.tagsToDetect, std::vector<std::string>{"Player"});
  Collider& p = character("P", "Player", {1, 0, 0});
  Collider& e = character("E", "Enemy", {1, 0, 0});
  // The default list holds only Player, so this entry is ignored.
  s.triggerEnter(e);
  s.triggerEnter(p);
  // Entering twice keeps one entry, so a single exit is enough to empty the list.
  s.triggerEnter(p);
  ASSERT_EQ(s.targetsInArea.size(), 1u);
  EXPECT_EQ(s.targetsInArea[0].get(), &p.object());
  s.triggerExit(p);
  EXPECT_TRUE(s.targetsInArea.empty());
}

TEST_F(TargetSensorTest, NeverTracksTheBodyItIsMountedOn) {
  Collider& self = character("Self", "Enemy", {0, 0, 0});
  // A child of the character, as when a sensor is carried by its own body.
  SceneObject& mount = object("Sensor", &self.object());
  mount.addComponent<SphereCollider>().isTrigger = true;
  auto& s = mount.addComponent<TargetSensor>();
  frames(1);
  // The body's own tag is now listed, so only the check for its own body can keep it out, both on
  // entering and when added by hand.
  s.tagsToDetect = {"Enemy"};
  s.triggerEnter(self);
  s.SetTagToDetect(&self.object());
  EXPECT_TRUE(s.targetsInArea.empty());
  Collider& other = character("Other", "Enemy", {2, 0, 0});
  s.triggerEnter(other);
  EXPECT_EQ(s.GetTargetCharacter(), &other.object());
}

// The far one enters first, so the two modes give different answers: entry order picks it,
// distance picks the near one at x 2.
TEST_F(TargetSensorTest, QueriesPickEarliestOrNearest) {
  for (bool byDistance : {false, true}) {
    auto& s = sensor<TargetSensor>();
    s.getFromDistance = byDistance;
    Collider& far = character("Far", "Player", {8, 0, 0});
    Collider& near = character("Near", "Player", {2, 0, 0});
    s.triggerEnter(far);
    s.triggerEnter(near);
    SceneObject* expected = byDistance ? &near.object() : &far.object();
    EXPECT_EQ(s.GetTargetTransform(), expected);
    EXPECT_EQ(s.GetTargetCharacter(), expected);
  }
}

TEST_F(TargetSensorTest, DestroyedAndNonCharacterEntriesArePruned) {
  auto& s = sensor<TargetSensor>();
  Collider& gone = character("Gone", "Player", {1, 0, 0});
  Collider& prop = body("Prop", "Player");  // no character
  Collider& hero = character("Hero", "Player", {5, 0, 0});
  s.triggerEnter(gone);
  s.triggerEnter(prop);
  s.triggerEnter(hero);
  world->destroy(gone.object());
  // Lets the destruction take effect before the list is asked.
  frames(1);
  // The plain query drops only the destroyed entry and accepts the prop, which leaves two. The
  // character query drops the prop as well, which leaves the hero alone.
  EXPECT_EQ(s.GetTargetTransform(), &prop.object());
  EXPECT_EQ(s.targetsInArea.size(), 2u);
  EXPECT_EQ(s.GetTargetCharacter(), &hero.object());
  EXPECT_EQ(s.targetsInArea.size(), 1u);
}

// A dead body lying nearest must not hide a living player; a switched-off
// character is no target either.
TEST_F(TargetSensorTest, CharacterQueryAnswersTheNearestLivingOne) {
  auto& s = sensor<TargetSensor>();
  s.getFromDistance = true;
  Collider& dead = character("Dead", "Player", {1, 0, 0}, 0.0f);
  Collider& off = character("Off", "Player", {2, 0, 0});
  Collider& alive = character("Alive", "Player", {6, 0, 0});
  s.triggerEnter(dead);
  s.triggerEnter(off);
  s.triggerEnter(alive);
  // Switched off only after it was listed, so the query itself has to pass over it.
  off.object().setActive(false);
  EXPECT_EQ(s.GetTargetCharacter(), &alive.object());
  // With the last living one dead, the query answers null and does not fall back to a body.
  alive.object().getComponent<Character>()->currentHealth = 0.0f;
  EXPECT_EQ(s.GetTargetCharacter(), nullptr);
}

TEST_F(TargetSensorTest, TagsAddedAndRemovedWithTheirObjects) {
  auto& s = sensor<TargetSensor>();
  Collider& attacker = character("Attacker", "Enemy", {30, 0, 0});
  Collider& hero = character("Hero", "Player", {1, 0, 0});
  // A new tag is added to the list and its object is tracked at once, without entering the area.
  s.SetTagToDetect(&attacker.object());
  EXPECT_EQ(s.tagsToDetect.size(), 2u);
  EXPECT_EQ(s.GetTargetTransform(), &attacker.object());  // tracked though far outside
  s.SetTagToDetect(&hero.object());                       // tag already listed: not tracked
  EXPECT_EQ(s.targetsInArea.size(), 1u);
  // Takes out the tag together with the tracked object that carries it; the Player tag stays.
  s.RemoveTag(&attacker.object());
  EXPECT_EQ(s.tagsToDetect, std::vector<std::string>{"Player"});
  EXPECT_TRUE(s.targetsInArea.empty());
  // Null is accepted by both calls and changes nothing.
  s.SetTagToDetect(nullptr);
  s.RemoveTag(nullptr);
  EXPECT_EQ(s.tagsToDetect, std::vector<std::string>{"Player"});
}

TEST_F(TargetSensorTest, RadiusAndTheAiInterface) {
  auto& s = sensor<TargetSensor>();
  // Goes through the interface the AI uses, so the range has to reach the sphere's radius from
  // there.
  TargetProvider& provider = s;
  provider.setDetectionRange(12.0f);
  EXPECT_FLOAT_EQ(s.object().getComponent<SphereCollider>()->radius, 12.0f);
  provider.setTagsToDetect({"Enemy"});
  // The new tags replace the default Player; they are not added to it.
  EXPECT_EQ(s.tagsToDetect, std::vector<std::string>{"Enemy"});
  Collider& e = character("E", "Enemy", {1, 0, 0});
  s.triggerEnter(e);
  EXPECT_EQ(provider.nearestTarget({"Enemy"}), &e.object());
  SceneObject& bare = object("Bare");
  bare.addComponent<TargetSensor>().SetColliderRadius(3.0f);  // no sphere: nothing
}

// Switching the plain sensor off and on keeps its entries, where the power area further down must
// lose them.
TEST_F(TargetSensorTest, PlainSensorKeepsItsListWhenSwitchedOff) {
  auto& s = sensor<TargetSensor>();
  s.triggerEnter(character("P", "Player", {1, 0, 0}));
  s.object().setActive(false);
  s.object().setActive(true);
  EXPECT_EQ(s.targetsInArea.size(), 1u);
}

TEST_F(TargetSensorTest, SnowAndFireReactOncePerEntry) {
  struct Case {
    bool snow, fire;
  };
  // Each power alone and then both together, since one entry may set off both.
  for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    auto& s = sensor<PlayerTargetSensor>();
    s.tagsToDetect = {"Enemy"};
    s.snowPower = c.snow;
    s.firePower = c.fire;
    Collider& e = enemy("Victim");
    SceneObject& o = e.object();
    s.triggerEnter(e);
    // Snow pauses the victim's clock and shows the second child; fire shows the first child and
    // takes the health to 0.
    EXPECT_EQ(o.getComponent<LocalClock>()->paused, c.snow);
    EXPECT_EQ(o.children()[1]->activeSelf(), c.snow);
    EXPECT_EQ(o.children()[0]->activeSelf(), c.fire);
    EXPECT_EQ(o.getComponent<Character>()->currentHealth, c.fire ? 0.0f : 100.0f);
    // A value that neither reaction sets, so a repeated fire would show as 0.
    o.getComponent<Character>()->currentHealth = 50.0f;
    s.triggerEnter(e);  // still listed: no second reaction
    EXPECT_EQ(o.getComponent<Character>()->currentHealth, 50.0f);
  }
}

// A second use of the power must catch what the first one caught.
TEST_F(TargetSensorTest, PowerAreaForgetsItsCatchWhenSwitchedOff) {
  // The area can be switched off as a whole object or by its sphere alone; both must clear the
  // list.
  for (bool viaObject : {true, false}) {
    auto& s = sensor<PlayerTargetSensor>();
    s.tagsToDetect = {"Enemy"};
    s.firePower = true;
    Collider& e = enemy("Victim");
    s.triggerEnter(e);
    // Healed by hand, so that the second catch shows in the health again.
    e.object().getComponent<Character>()->currentHealth = 100.0f;
    auto* sphere = s.object().getComponent<SphereCollider>();
    if (viaObject) {
      s.object().setActive(false);
      s.object().setActive(true);
    } else {
      sphere->setEnabled(false);
      // With only the sphere off, the sensor gets a frame to notice it before the sphere comes
      // back on.
      frames(1);
      sphere->setEnabled(true);
    }
    // A victim still listed would not count as a new entry, and the fire would pass it by.
    EXPECT_TRUE(s.targetsInArea.empty());
    s.triggerEnter(e);
    EXPECT_EQ(e.object().getComponent<Character>()->currentHealth, 0.0f);
  }
}

TEST_F(TargetSensorTest, ReactionsMissingTheirPartsAreSkippedWhole) {
  auto& s = sensor<PlayerTargetSensor>();
  s.tagsToDetect = {"Enemy"};
  s.snowPower = true;
  s.firePower = true;
  Collider& bare = character("Bare", "Enemy", {1, 0, 0});
  // Has the clock but no effect children. The clock must keep running, because a reaction checks
  // for its parts before it changes anything.
  bare.object().addComponent<LocalClock>();
  s.triggerEnter(bare);
  EXPECT_FALSE(bare.object().getComponent<LocalClock>()->paused);
  EXPECT_EQ(bare.object().getComponent<Character>()->currentHealth, 100.0f);
  EXPECT_EQ(logCount("snow skipped"), 1u);
  EXPECT_EQ(logCount("fire skipped"), 1u);
}

// The freeze needs only the effect child and the clock; what resumes the
// clock is the scene's choice.
TEST_F(TargetSensorTest, SnowFreezesWithAPlainSecondChild) {
  auto& s = sensor<PlayerTargetSensor>();
  s.tagsToDetect = {"Enemy"};
  s.snowPower = true;
  Collider& e = character("Plain", "Enemy", {1, 0, 0});
  SceneObject& o = e.object();
  o.addComponent<LocalClock>();
  // Needed as the first child, so that the ice becomes the second, where the freeze effect is
  // looked for.
  object("Fire", &o).setActive(false);
  SceneObject& ice = object("Ice", &o);
  ice.setActive(false);
  s.triggerEnter(e);
  EXPECT_TRUE(o.getComponent<LocalClock>()->paused);
  EXPECT_TRUE(ice.activeSelf());
  EXPECT_EQ(logCount("snow skipped"), 0u);
}

TEST_F(TargetSensorTest, DragonReactions) {
  // Made before the sensors, because the enemy side has found the player's Character by the time
  // its first frame is over.
  Collider& hero = character("Hero", "Player", {0, 0, 5});
  Character& heroHealth = *hero.object().getComponent<Character>();
  // Player side: the entering enemy recoils and loses health, below 0 too.
  auto& mine = sensor<TargetSensor>();
  mine.tagsToDetect = {"Enemy"};
  mine.playerDragonPower = true;
  mine.dragonHealthEffect = 130.0f;
  Collider& e = enemy("Foe");
  mine.triggerEnter(e);
  // 100 less 130. The player side needs no side flag set, as that is the default.
  EXPECT_FLOAT_EQ(e.object().getComponent<Character>()->currentHealth, -30.0f);
  // Enemy side: the player is hurt at once, recoils 2 s later.
  auto& theirs = sensor<TargetSensor>();
  theirs.playerDragonPower = true;
  theirs.iAmPlayer = false;
  theirs.iAmEnemy = true;
  theirs.dragonHealthEffect = 40.0f;
  EXPECT_EQ(theirs._playerController.get(), &heroHealth);
  theirs.triggerEnter(hero);
  // 100 less 40, taken on entry, while the recoil is still waiting.
  EXPECT_FLOAT_EQ(heroHealth.currentHealth, 60.0f);
  EXPECT_TRUE(theirs.isInvoking("playAnimation"));
  seconds(2.1);
  EXPECT_FALSE(theirs.isInvoking("playAnimation"));
  // Each new entry hurts again, with no floor at 0.
  theirs.dragonHealthEffect = 70.0f;
  // Without leaving first, the player would still be listed and the next entry would do nothing.
  // 60 less 70 gives the -10 below.
  theirs.triggerExit(hero);
  theirs.triggerEnter(hero);
  EXPECT_FLOAT_EQ(heroHealth.currentHealth, -10.0f);
}

TEST_F(TargetSensorTest, RebirthReactions) {
  // Player side: the entering companion lives again and follows.
  auto& mine = sensor<TargetSensor>();
  mine.tagsToDetect = {"Friend"};
  mine.playerRebirthPower = true;
  Collider& mate = character("Mate", "Friend", {1, 0, 0}, 0.0f);
  // Set to 300 to show that rebirth puts both values at 100 instead of filling up to the old
  // maximum.
  mate.object().getComponent<Character>()->maxHealth = 300.0f;
  auto& companion = mate.object().addComponent<Companion>();
  // Told to stay first, so that following afterwards is a real change.
  companion.stay();
  mine.triggerEnter(mate);
  EXPECT_EQ(mate.object().getComponent<Character>()->maxHealth, 100.0f);
  EXPECT_EQ(mate.object().getComponent<Character>()->currentHealth, 100.0f);
  EXPECT_TRUE(companion.isFollowing);
  // Enemy side: the sensor's own AI is revived.
  auto& theirs = sensor<TargetSensor>();
  theirs.playerRebirthPower = true;
  theirs.iAmPlayer = false;
  theirs.iAmEnemy = true;
  Collider& boss = character("Boss", "Enemy", {0, 0, 0}, 0.0f);
  // On the enemy side the one revived is this controller, not the player who enters.
  theirs._AIController = boss.object().getComponent<Character>();
  theirs.triggerEnter(character("Hero", "Player", {1, 0, 0}));
  EXPECT_EQ(boss.object().getComponent<Character>()->currentHealth, 100.0f);
  EXPECT_EQ(logCount("every thing is working ok"), 1u);
  // Without its AI the enemy-side rebirth is skipped.
  auto& empty = sensor<TargetSensor>();
  empty.playerRebirthPower = true;
  empty.iAmPlayer = false;
  empty.iAmEnemy = true;
  empty.triggerEnter(character("Hero2", "Player", {1, 0, 0}));
  // The count is still the one from the sensor before, so this entry revived nobody.
  EXPECT_EQ(logCount("every thing is working ok"), 1u);
}

}  // namespace
}  // namespace sf::testing
