/*
 * Checks delayed calls, routines and fixed steps against the world's clock. A frame here is 1/60
 * s, so frames(60) is one second of real time, and timeScale sets how much of it counts as scaled
 * time. Delayed calls and Wait follow scaled time, WaitUnscaled follows real time, and NextFrame
 * resumes once a frame.
 */
#include "core_fixture.h"

namespace sf::test {
namespace {

TEST_F(CoreTest, TimeScaleZeroStopsScaledTimeButNotFrames) {
  SceneObject& o = make("Clock", {});
  auto& w = o.addComponent<Waiter>();
  auto& p = o.addComponent<Probe>();
  world().time().timeScale = 0.0f;
  w.startRoutine(w.waitScaled());
  w.startRoutine(w.waitUnscaled());
  w.startRoutine(w.eachFrame());
  p.invoke("ping", 0.5f);
  frames(120);
  EXPECT_FALSE(w.scaledDone);
  EXPECT_TRUE(w.unscaledDone);
  // One pass inside startRoutine and one for each of the 120 frames.
  EXPECT_EQ(w.frames, 121) << "frame routines run while time is stopped";
  EXPECT_EQ(w.fixedSteps, 0);
  EXPECT_EQ(p.pings, 0);
  EXPECT_EQ(world().time().deltaTime, 0.0f);

  world().time().timeScale = 1.0f;
  // 61 frames rather than 60, so that rounding cannot leave the one-second wait just short.
  frames(61);
  EXPECT_TRUE(w.scaledDone);
  EXPECT_EQ(p.pings, 1);
  // About 1.02 s of scaled time; 50 steps fit a fixed step near 0.02 s, and rounding may shift the
  // count by one.
  EXPECT_NEAR(w.fixedSteps, 50, 1);
}

TEST_F(CoreTest, HalfTimeScaleStretchesWaits) {
  SceneObject& o = make("Clock", {});
  auto& p = o.addComponent<Probe>();
  world().time().timeScale = 0.5f;
  p.invoke("ping", 1.0f);
  frames(90);  // 1.5 s real, 0.75 s scaled
  EXPECT_EQ(p.pings, 0);
  // 126 frames in all: 2.1 s real, 1.05 s scaled, just past the delay.
  frames(36);
  EXPECT_EQ(p.pings, 1);
}

TEST_F(CoreTest, InvokeRunsOnInactiveObjectsAndIsDroppedOnDestroy) {
  struct Case {
    const char* name;
    void (*act)(World&, SceneObject&);
    int pings;
  } cases[] = {
      {"untouched", [](World&, SceneObject&) {}, 1},
      {"deactivated", [](World&, SceneObject& o) { o.setActive(false); }, 1},
      {"component disabled", [](World&, SceneObject& o) { o.getComponent<Probe>()->setEnabled(false); }, 1},
      {"parent deactivated", [](World&, SceneObject& o) { o.parent()->setActive(false); }, 1},
      {"destroyed", [](World& w, SceneObject& o) { w.destroy(o); }, 0},
      {"parent destroyed", [](World& w, SceneObject& o) { w.destroy(*o.parent()); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& parent = make("Parent", {});
    SceneObject& o = make("Target", {"t"}, &parent);
    Probe* p = o.getComponent<Probe>();
    // p dangles once its object is destroyed, so this Ref decides below whether p may be read.
    Ref<Probe> alive = p;
    p->invoke("ping", 0.2f);
    c.act(world(), o);
    frames(30);
    if (alive) {
      EXPECT_EQ(p->pings, c.pings);
      EXPECT_FALSE(p->isInvoking("ping"));
    } else {
      EXPECT_EQ(c.pings, 0);
    }
    // Run or dropped, the call must leave nothing behind in the scheduler.
    EXPECT_EQ(world().scheduler().pending(), 0u);
    world().clearScene();
  }
}

TEST_F(CoreTest, RepeatCancelAndIsInvoking) {
  Probe& p = *make("P", {"p"}).getComponent<Probe>();
  // 0.105 s is 6.3 frames, so due times fall between frames and rounding cannot move a call across
  // the one-second mark: the fifth is at 0.905, the sixth would be at 1.105.
  p.invokeRepeating("ping", 0.105f, 0.2f);
  p.invoke("pong", 0.5f);
  p.invoke("pingWith", 0.1f);
  EXPECT_TRUE(p.isInvoking("ping"));
  EXPECT_TRUE(p.isInvoking("pong"));
  EXPECT_FALSE(p.isInvoking("again"));
  frames(60);  // 0.105, 0.305, 0.505, 0.705, 0.905
  EXPECT_EQ(p.pings, 5);
  EXPECT_EQ(p.pongs, 1);
  EXPECT_FALSE(p.isInvoking("pong")) << "a one-shot is done once it ran";
  EXPECT_TRUE(p.isInvoking("ping"));

  p.invoke("pong", 0.1f);
  p.cancelInvoke("ping");
  EXPECT_FALSE(p.isInvoking("ping"));
  EXPECT_TRUE(p.isInvoking("pong")) << "cancelling one name keeps the others";
  frames(60);
  EXPECT_EQ(p.pings, 5);
  EXPECT_EQ(p.pongs, 2);

  p.invokeRepeating("ping", 0.1f, 0.1f);
  p.invoke("pong", 0.1f);
  p.cancelInvoke();
  frames(30);
  EXPECT_EQ(p.pings, 5);
  EXPECT_EQ(p.pongs, 2);
  EXPECT_EQ(world().scheduler().pending(), 0u);
}

TEST_F(CoreTest, ZeroDelaySelfInvokeRunsOncePerFrame) {
  Probe& p = *make("P", {"p"}).getComponent<Probe>();
  p.invoke("again", 0.0f);
  frames(3);
  // A call rescheduled with no delay waits for the next frame; if it ran at once, the first frame
  // would not end.
  EXPECT_EQ(p.pings, 3);
}

TEST_F(CoreTest, UnknownOperationIsLoggedNotScheduled) {
  Probe& p = *make("P", {"p"}).getComponent<Probe>();
  p.invoke("noSuchOp", 0.1f);
  EXPECT_TRUE(world().log().contains("noSuchOp"));
  EXPECT_EQ(world().scheduler().pending(), 0u);
}

// Named by its member, an operation is found by what it calls, not by name.
TEST_F(CoreTest, ASelfCallByMemberSchedulesTheReflectedOperation) {
  Probe& p = *make("P", {"p"}).getComponent<Probe>();
  p.invokeRepeating(&Probe::ping, 0.1f, 0.2f);
  p.invoke(&Probe::pong, 0.1f);
  EXPECT_TRUE(p.isInvoking(&Probe::ping));
  // Scheduled by member, found by name: both forms lead to the same operation.
  EXPECT_TRUE(p.isInvoking("pong"));
  frames(25);  // 0.1, 0.3
  EXPECT_EQ(p.pings, 2);
  EXPECT_EQ(p.pongs, 1);
  p.cancelInvoke(&Probe::ping);
  EXPECT_FALSE(p.isInvoking("ping"));
  frames(30);
  EXPECT_EQ(p.pings, 2);

  // A member that is no reflected operation: an error, nothing scheduled.
  p.invoke(&Probe::created, 0.1f);
  EXPECT_TRUE(world().log().contains("not reflected"));
  EXPECT_EQ(world().scheduler().pending(), 0u);
}

TEST_F(CoreTest, RoutineStopsWhenItsObjectIsDeactivatedOrDestroyed) {
  SceneObject& a = make("A", {});
  SceneObject& b = make("B", {});
  auto& wa = a.addComponent<Waiter>();
  auto& wb = b.addComponent<Waiter>();
  const RoutineId ra = wa.startRoutine(wa.eachFrame());
  const RoutineId rb = wb.startRoutine(wb.eachFrame());
  const RoutineId done = wa.startRoutine(wa.waitScaled());
  frames(3);
  EXPECT_TRUE(wa.isRoutineRunning(ra));
  EXPECT_TRUE(wb.isRoutineRunning(rb));
  a.setActive(false);
  EXPECT_FALSE(wa.isRoutineRunning(ra));
  EXPECT_FALSE(wa.isRoutineRunning(done));
  a.setActive(true);
  const int before = wa.frames;
  // 70 frames are more than the one second waitScaled needs, so a resumed wait would show up as
  // scaledDone.
  frames(70);
  EXPECT_EQ(wa.frames, before) << "reactivation does not resume it";
  EXPECT_FALSE(wa.scaledDone);

  // Starting by name works for waitScaled because Waiter's reflect registers it; the other
  // routines are not listed there.
  const RoutineId byName = wb.startRoutine("waitScaled");
  EXPECT_NE(byName, 0u);
  EXPECT_TRUE(wb.isRoutineRunning(byName));
  frames(61);
  EXPECT_FALSE(wb.isRoutineRunning(byName)) << "finished";
  EXPECT_TRUE(wb.scaledDone);

  world().destroy(b);
  // The destroy takes effect at the end of this frame. wb is gone after it, so the world is asked
  // instead.
  frames(1);
  EXPECT_FALSE(world().routines().isRunning(rb));
  EXPECT_EQ(world().routines().count(), 0u);
}

}  // namespace
}  // namespace sf::test
