/*
 * Runs coroutines that stop, start or destroy things from inside their own body and checks what is
 * left running. Starting a routine runs it at once up to its first co_await, and a frame then
 * resumes those waiting on NextFrame. The step counters show how far a body got, and the world's
 * routine count shows what is still alive.
 */
#include "core_fixture.h"

namespace sf::test {
namespace {

// Routines that stop, start or destroy from inside their own body.
class Tricky : public Component {
 public:
  int steps = 0;
  int innerSteps = 0;
  RoutineId self = 0;
  static void reflect(ClassBuilder<Tricky>& c) { c.op("startsInnerAtOnce", &Tricky::startsInnerAtOnce); }

  Routine stopsItself() {
    ++steps;
    // This wait is needed before self is used: the test stores the id when startRoutine returns,
    // which is after the first stretch has run.
    co_await NextFrame{};
    ++steps;
    stopRoutine(self);
    co_await NextFrame{};
    ++steps;  // never reached
  }
  Routine inner() {
    for (;;) {
      ++innerSteps;
      co_await NextFrame{};
    }
  }
  Routine startsAnother() {
    co_await NextFrame{};
    startRoutine(inner());
    // The long wait keeps the outer routine alive, so the test can count it beside the inner one.
    co_await Wait{10.0};
  }
  Routine startsInnerAtOnce() {
    startRoutine(inner());
    co_await Wait{10.0};
  }
  Routine destroysItsObject() {
    co_await NextFrame{};
    world().destroy(object());
    // Still runs, because destroy only takes effect at the end of the frame.
    ++steps;
    co_await NextFrame{};
    ++steps;  // never reached: the object is gone by then
  }
};

class RoutineTest : public CoreTest {
 protected:
  RoutineTest() { registry_.add<Tricky>(); }
};

TEST_F(RoutineTest, StopFromInsideEndsIt) {
  auto& t = world().createObject("T").addComponent<Tricky>();
  t.self = t.startRoutine(t.stopsItself());
  EXPECT_EQ(t.steps, 1) << "runs to its first wait at once";
  frames(5);
  EXPECT_EQ(t.steps, 2);
  EXPECT_FALSE(t.isRoutineRunning(t.self));
  EXPECT_EQ(world().routines().count(), 0u);
}

TEST_F(RoutineTest, StartedFromARoutineRunsNextFrame) {
  auto& t = world().createObject("T").addComponent<Tricky>();
  t.startRoutine(t.startsAnother());
  frames(1);
  EXPECT_EQ(t.innerSteps, 1) << "ran to its first wait when started";
  frames(3);
  // One step at the start plus one in each of three frames.
  EXPECT_EQ(t.innerSteps, 4);
  EXPECT_EQ(world().routines().count(), 2u);
}

TEST_F(RoutineTest, StartedByNameGivesItsOwnIdNotOneItStarted) {
  auto& t = world().createObject("T").addComponent<Tricky>();
  // The inner routine is started while the outer one is still in its first stretch, so the id
  // returned here could be mixed up with the inner one. Stopping it must leave the inner running:
  // 1 step at the start and 2 frames make 3.
  const RoutineId outer = t.startRoutine("startsInnerAtOnce");
  ASSERT_NE(outer, 0u);
  EXPECT_EQ(world().routines().count(), 2u);
  t.stopRoutine(outer);
  frames(2);
  EXPECT_EQ(world().routines().count(), 1u) << "the inner one runs on";
  EXPECT_EQ(t.innerSteps, 3);
}

TEST_F(RoutineTest, DestroyingItsObjectEndsItAtTheFrameEnd) {
  SceneObject& o = world().createObject("T");
  auto& t = o.addComponent<Tricky>();
  t.startRoutine(t.destroysItsObject());
  frames(4);
  // Asks the world alone, since t went with its object.
  EXPECT_EQ(world().find("/T"), nullptr);
  EXPECT_EQ(world().routines().count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  SceneObject& o = world().createObject("T");
  auto& t = o.addComponent<Tricky>();
  o.setActive(false);
  // A refused start gives id 0 and does not run even the stretch before the first wait.
  EXPECT_EQ(t.startRoutine(t.inner()), 0u);
  EXPECT_EQ(t.innerSteps, 0);
  EXPECT_TRUE(world().log().contains("inactive"));
}

}  // namespace
}  // namespace sf::test
