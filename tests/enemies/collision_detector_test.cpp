/*
 * Checks two triggers that answer to the player: a switch that turns lists of objects off and on
 * and can raise an event, and a pickup that adds health and then disappears. Colliders are handed
 * to triggerEnter directly, and a frame is run before a used pickup is expected to be gone.
 */
#include "../scripting/scripting_fixture.h"
#include "enemies/PlayerhealthIncrementer.h"
#include "enemies/collisionDetector.h"
#include "platform/packages/Character.h"

namespace sf::testing {
namespace {

class CollisionDetectorTest : public ScriptWorld {};

TEST_F(CollisionDetectorTest, SwitchTable) {
  struct Case {
    bool deactivate, activate, cue;
    bool offAfter, onAfter;
    int events;
  };
  // The cue flag needs a switching flag beside it: alone it raises nothing, and with activation it
  // raises one event.
  const Case cases[] = {
      {false, false, true, true, false, 0},  // only the cue flag: nothing at all
      {true, false, false, false, false, 0}, {false, true, false, true, true, 0},
      {false, true, true, true, true, 1},    {true, true, true, false, true, 1},
  };
  for (const Case& c : cases) {
    SceneObject& off = object("Off");
    SceneObject& on = object("On");
    on.setActive(false);
    auto& d = object("Switch").addComponent<collisionDetector>();
    d.tagName = "Player";
    d.isObjectsToBeDeactivated = c.deactivate;
    d.objectsToBeDeactivated = {&off, nullptr};
    d.isObjectsToBeActivated = c.activate;
    // The null comes first here, so a loop that stopped at it would leave the real object off.
    d.objectsToBeActivated = {nullptr, &on};
    d.callCueEvent = c.cue;
    int events = 0;
    d.activatedEvent.addListener(d.object(), [&](SceneObject*) { ++events; });
    d.triggerEnter(body("Enemy", "Enemy"));
    EXPECT_TRUE(off.activeSelf());
    d.triggerEnter(body("Hero", "Player"));
    EXPECT_EQ(off.activeSelf(), c.offAfter);
    EXPECT_EQ(on.activeSelf(), c.onAfter);
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(CollisionDetectorTest, HealthPickupCapsAtTheMaximum) {
  struct Case {
    float health, max;
    int value;
    float expected;
  };
  // Sums above the maximum are cut to it: 90 + 25 gives 100, not 115, and 50 + 200 gives 150.
  for (Case c :
       {Case{40, 100, 25, 65}, Case{90, 100, 25, 100}, Case{100, 100, 25, 100}, Case{50, 150, 200, 150}}) {
    Collider& hero = body("Hero", "Player");
    auto& ch = hero.object().addComponent<Character>();
    ch.maxHealth = c.max;
    ch.currentHealth = c.health;
    SceneObject& pickup = object("Pickup");
    // A Ref turns false once its object is destroyed, so it can still be asked afterwards; the
    // plain reference cannot.
    Ref<SceneObject> p = &pickup;
    auto& h = pickup.addComponent<PlayerhealthIncrementer>();
    h.healthValue = c.value;
    h.triggerEnter(hero);
    h.triggerEnter(hero);  // same frame: used up already
    EXPECT_FLOAT_EQ(ch.currentHealth, c.expected);
    frames(1);
    EXPECT_FALSE(p);
  }
}

TEST_F(CollisionDetectorTest, HealthPickupIgnoresOthers) {
  SceneObject& pickup = object("Pickup");
  Ref<SceneObject> p = &pickup;
  auto& h = pickup.addComponent<PlayerhealthIncrementer>();
  h.healthValue = 10;
  h.triggerEnter(body("Enemy", "Enemy"));
  h.triggerEnter(body("Prop", "Player"));  // tagged but no character
  frames(1);
  EXPECT_TRUE(p);
}

}  // namespace
}  // namespace sf::testing
