/*
 * Checks components that act after a delay, on being enabled, or on an enemy's death. A typical
 * test waits until just before the due time and then just past it, and looks at an active flag, a
 * parent or a paused clock on both sides. The waits count game time, so a lower time scale
 * stretches them in real time. Where a component is added to an object that is already active, one
 * frame is often run first so that it has started before the wait begins.
 */
#include "platform/packages/Character.h"
#include "platform/packages/Companion.h"
#include "platform/packages/LocalClock.h"
#include "scripting/ChangeParent.h"
#include "scripting/DisableYoSelf.h"
#include "scripting/Subscriber.h"
#include "scripting/ZiveTrailManage.h"
#include "scripting/callCompanion.h"
#include "scripting/deactivateEffect.h"
#include "scripting/deactivator.h"
#include "scripting/functionCaller.h"
#include "scripting_fixture.h"

namespace sf::testing {
namespace {

class DelayedComponents : public ScriptWorld {};

TEST_F(DelayedComponents, DeactivatorSwitchesExtrasOnlyWhenAsked) {
  // Each pass makes new objects under the same names, so the test keeps to its references and does
  // not look them up by path.
  for (bool extras : {false, true}) {
    SceneObject& o = object("Timed");
    // Kept off while the fields are set, because the delay begins when the object is enabled.
    o.setActive(false);
    auto& d = o.addComponent<deactivator>();
    d.deativateAfter = 1.0f;
    d.deactivateExtraObjects = extras;
    SceneObject& e1 = object("E1");
    SceneObject& e2 = object("E2");
    d.extraObjectes = {&e1, nullptr, &e2};
    o.setActive(true);
    seconds(0.9);
    EXPECT_TRUE(o.activeSelf());
    seconds(0.2);
    EXPECT_FALSE(o.activeSelf());
    // With extras false both objects stay active, with extras true both go off; the null entry
    // between them is skipped.
    EXPECT_EQ(e1.activeSelf(), !extras);
    EXPECT_EQ(e2.activeSelf(), !extras);
  }
}

TEST_F(DelayedComponents, DeactivatorDelaysAfreshOnEachEnable) {
  SceneObject& o = object("Timed");
  auto& d = o.addComponent<deactivator>();
  d.deativateAfter = 2.0f;
  frames(1);
  seconds(2.1);
  EXPECT_FALSE(o.activeSelf());
  o.setActive(true);
  seconds(1.0);
  // About 3.1 s after the first start but only 1.0 s into the new delay. The next wait brings that
  // to 2.1 s, past the 2 s set above.
  EXPECT_TRUE(o.activeSelf());
  seconds(1.1);
  EXPECT_FALSE(o.activeSelf());
}

TEST_F(DelayedComponents, DisableYoSelfActsOnceFromStart) {
  SceneObject& o = object("Once");
  o.addComponent<DisableYoSelf>().time = 1.0f;
  frames(1);
  seconds(1.1);
  EXPECT_FALSE(o.activeSelf());
  o.setActive(true);
  // Three times the delay: unlike the deactivator, this component is not armed again by a second
  // enable.
  seconds(3.0);
  EXPECT_TRUE(o.activeSelf());
}

TEST_F(DelayedComponents, TrailTurnsOffAfterItsFade) {
  SceneObject& o = object("Trail");
  auto& z = o.addComponent<ZiveTrailManage>();
  frames(1);
  z.turnoff();
  // Still active at 2.1 s and gone at 2.3 s, counted from turnoff(), which puts the end of the
  // fade between the two.
  seconds(2.1);
  EXPECT_TRUE(o.activeSelf());
  seconds(0.2);
  EXPECT_FALSE(o.activeSelf());
}

// The freeze lasts 10 s of game time, also when something else hid the
// effect early, and stretches with the time scale.
TEST_F(DelayedComponents, FreezeEffectThawsItsParent) {
  struct Case {
    float timeScale;
    bool hiddenEarly;
  };
  for (Case c : {Case{1.0f, false}, Case{1.0f, true}, Case{0.5f, false}}) {
    world->time().timeScale = c.timeScale;
    SceneObject& enemy = object("Enemy");
    auto& clock = enemy.addComponent<LocalClock>();
    SceneObject& effect = object("Freeze", &enemy);
    effect.setActive(false);
    effect.addComponent<deactivateEffect>();
    // The test pauses the clock itself; what is checked is that the effect releases it again.
    clock.paused = true;
    effect.setActive(true);
    seconds(4.0);
    // Hidden after 4.0 s, the effect must go on counting while inactive. The checks at 4.0 + 5.9 =
    // 9.9 s and at 10.1 s enclose the end of the freeze in each case.
    if (c.hiddenEarly) effect.setActive(false);
    seconds(5.9);
    EXPECT_TRUE(clock.paused);
    seconds(0.2);
    EXPECT_FALSE(clock.paused);
    EXPECT_FALSE(effect.activeSelf());
  }
  // Two passes of 10.1 s at full speed and one of 10.1 / 0.5 = 20.2 s make about 40.4 s.
  EXPECT_GT(world->time().unscaledTime, 40.0);  // the slowed case ran twice as long in real time
}

TEST_F(DelayedComponents, FreezeEffectWithoutClockIsLoggedNotFatal) {
  SceneObject& parentless = object("Freeze");
  parentless.addComponent<deactivateEffect>();
  // Without a parent there is no clock to release; the effect logs that once and still hides
  // itself.
  seconds(10.1);
  EXPECT_FALSE(parentless.activeSelf());
  EXPECT_EQ(logCount("no LocalClock"), 1u);
}

TEST_F(DelayedComponents, ChangeParentKeepsWorldPositionAfter15s) {
  SceneObject& holder = object("Holder");
  // Away from the origin, so that a kept local position would show: the camera's world x would
  // become 10 + 1 = 11 instead of staying 1.
  holder.transform().localPosition = {10, 0, 0};
  SceneObject& cam = object("Cam");
  cam.transform().localPosition = {1, 2, 3};
  holder.addComponent<ChangeParent>().cam1 = &cam;
  frames(1);
  seconds(14.9);
  EXPECT_EQ(cam.parent(), nullptr);
  seconds(0.2);
  EXPECT_EQ(cam.parent(), &holder);
  EXPECT_NEAR(cam.transform().position().x, 1.0f, 1e-4f);
  EXPECT_EQ(logCount("in functocall function"), 1u);
}

TEST_F(DelayedComponents, ChangeParentRefusesACycle) {
  SceneObject& cam = object("Cam");
  SceneObject& child = object("Child", &cam);
  auto& cp = child.addComponent<ChangeParent>();
  cp.cam1 = &cam;
  // Called directly instead of waiting out the delay. Child already sits under Cam, so making it
  // the parent of Cam would close a loop; both parents have to stay as they were.
  cp.funcToCall();
  EXPECT_EQ(cam.parent(), nullptr);
  EXPECT_EQ(child.parent(), &cam);
}

TEST_F(DelayedComponents, CallCompanionFindsThePlayerOnEachEnable) {
  SceneObject& player = object("Hero");
  player.setTag("Player");
  SceneObject& mate = object("Mate");
  auto& companion = mate.addComponent<Companion>();
  SceneObject& caller = object("Caller");
  // Off until its reference is set, since the search for the object tagged Player happens on
  // enabling.
  caller.setActive(false);
  caller.addComponent<callCompanion>()._companion = &companion;
  caller.setActive(true);
  EXPECT_EQ(companion.player.get(), &player);
  // An empty reference skips.
  SceneObject& empty = object("Empty");
  empty.addComponent<callCompanion>();
}

TEST_F(DelayedComponents, SubscriberOpensOnTheEnemysDeath) {
  SceneObject& enemy = object("Enemy");
  auto& ch = enemy.addComponent<Character>();
  SceneObject& gate = object("Gate");
  gate.setActive(false);
  auto& s = object("Sub").addComponent<Subscriber>();
  s.enemy = &ch;
  s.toOpen = &gate;
  // Lets the Subscriber start and attach itself to onDeath before the event is invoked by hand.
  frames(1);
  ch.onDeath.invoke(&enemy);
  EXPECT_TRUE(gate.activeSelf());
}

TEST_F(DelayedComponents, FunctionCallerNamesItsChoices) {
  const ClassInfo* cls = registry.find("functionCaller");
  ASSERT_NE(cls, nullptr);
  ASSERT_NE(cls->field("functionToCall"), nullptr);
  // The loader reads an enum as an int, so renumbering these choices would change what existing
  // scene files mean.
  EXPECT_EQ(static_cast<int>(functionCaller::levelClear), 0);
  EXPECT_EQ(static_cast<int>(functionCaller::gameOver), 1);
  EXPECT_EQ(static_cast<int>(functionCaller::pause), 2);
}

}  // namespace
}  // namespace sf::testing
