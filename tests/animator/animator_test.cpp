/*
 * Exercises Animator inside a stepped World: states, events, transitions, clock scaling and the
 * errors reported for bad content. The fixture writes YAML controllers to a temporary directory,
 * and fighter() builds an object whose two Listener components record the operations that events
 * call. Those records go to one static journal, which the fixture clears and take() empties, so
 * each check covers only what happened since the previous take(). The last test uses the shipped
 * content instead.
 */
#include "platform/animator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/registration.h"
#include "platform/animator_controller.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf {
namespace {

// One list for all listeners, so it also shows the order in which components were called.
std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Receives animation events by name.
class Listener final : public Component {
 public:
  std::string label = "L";
  static void reflect(ClassBuilder<Listener>& c) {
    // The op values in the controllers refer to these names; a name that no registered component
    // offers is reported as a content error.
    c.op("hit", &Listener::hit)
        .op("damage", &Listener::damage)
        .op("say", &Listener::say)
        .op("grow", &Listener::grow);
  }
  void hit() { journal().push_back(label + ".hit"); }
  void damage(int v) { journal().push_back(label + ".damage:" + std::to_string(v)); }
  void say(std::string s) { journal().push_back(label + ".say:" + s); }
  // Hundredths as a whole number keep float formatting out of the expected text: 1.5 becomes 150.
  void grow(float f) { journal().push_back(label + ".grow:" + std::to_string(int(f * 100))); }
};

// Speed starts Run above 0.5 and ends it below 0.1, so a value between the two keeps the current
// state. Attack can be entered from any state, itself included, but needs the trigger and Armed
// together.
const char* kFighter = R"(parameters:
  - {name: Speed, type: float, default: 0}
  - {name: Attack, type: trigger}
  - {name: Armed, type: bool, default: true}
  - {name: Combo, type: int}
defaultState: Idle
states:
  - name: Idle
    length: 1
    loop: true
  - name: Run
    length: 0.5
    loop: true
    events:
      - {time: 0.25, op: hit}
  - name: Attack
    length: 1
    next: Idle
    events:
      - {time: 0, op: hit}
      - {time: 0.5, op: damage, arg: 7}
      - {time: 0.9, op: say, arg: "swing"}
      - {time: 0.95, op: grow, arg: 1.5}
  - name: Finisher
    length: 0.5
    next: Idle
    events:
      - {time: 0.5, op: hit}
  - name: Burst
    length: 0
    next: Run
    events:
      - {time: 0, op: say, arg: burst}
transitions:
  - {from: any, to: Attack, conditions: [{param: Attack}, {param: Armed, equals: true}]}
  - from: Idle
    to: Run
    conditions: [{param: Speed, greater: 0.5}]
  - from: Run
    to: Idle
    conditions: [{param: Speed, less: 0.1}]
  - {from: Idle, to: Burst, conditions: [{param: Combo, equals: 3}]}
)";

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    // The process id and test name keep tests that run at the same time out of each other's files.
    root_ = std::filesystem::temp_directory_path() /
            ("sf_animator_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "content" / "animators");
    write("fighter", kFighter);
    registerAll(registry_);
    registry_.add<Listener>();
    WorldConfig cfg;
    cfg.contentDir = root_ / "content";
    world_ = test::makeWorld(registry_, cfg);
    journal().clear();
  }
  ~AnimatorTest() override {
    world_.reset();
    std::filesystem::remove_all(root_);
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "content" / "animators" / (name + ".yaml")) << text;
  }
  // The object stays dormant until the labels and controller name are set, so waking already sees
  // them. The component order is A, Animator, B, which the expected logs and the index in
  // EventReceiversFollowTheObjectsComponents rely on.
  Animator& fighter(const std::string& controller = "fighter") {
    SceneObject& o = world_->createDormant("Fighter", nullptr);
    o.addComponent<Listener>().label = "A";
    Animator& a = o.addComponent<Animator>();
    a.controller = controller;
    o.addComponent<Listener>().label = "B";
    o.wake();
    return a;
  }
  void seconds(float s, float dt = 0.1f) {
    // Adding 0.5 rounds to the nearest step count, so a quotient just under a whole number doesn't
    // lose a step. With dt equal to s, as in seconds(1.2f, 1.2f), the world takes one large step.
    const int n = static_cast<int>(s / dt + 0.5f);
    for (int i = 0; i < n; ++i) world_->step(dt);
  }
  std::vector<std::string> take() { return std::exchange(journal(), {}); }

  std::filesystem::path root_;
  Registry registry_;
  std::unique_ptr<World> world_;
};

using Log = std::vector<std::string>;

TEST_F(AnimatorTest, EventsCallTheirOperationWithTheirArgumentOnEveryComponent) {
  Animator& a = fighter();
  EXPECT_EQ(a.currentState(), "Idle");
  a.play("Attack");
  // Six steps reach 0.6 s, past the events at 0 and 0.5 but short of the one at 0.9.
  seconds(0.6f);
  EXPECT_EQ(take(), (Log{"A.hit", "B.hit", "A.damage:7", "B.damage:7"}));
  seconds(0.3f);
  EXPECT_EQ(take(), (Log{"A.say:swing", "B.say:swing"}));
  seconds(0.1f);
  EXPECT_EQ(take(), (Log{"A.grow:150", "B.grow:150"}));
  // Ended: back to Idle by `next`, nothing fires twice.
  seconds(0.2f);
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_EQ(take(), Log{});
  // play restarts a state, and its events fire again.
  a.play("Attack");
  seconds(0.1f);
  // Starting at 0.8 skips the events at 0 and 0.5, and the next step reaches the one at 0.9. The
  // hits in the log come from the play before.
  a.play("Attack", 0.8f);
  seconds(0.1f);
  EXPECT_EQ(take(), (Log{"A.hit", "B.hit", "A.say:swing", "B.say:swing"}));
}

TEST_F(AnimatorTest, EventReceiversFollowTheObjectsComponents) {
  Animator& a = fighter();
  // Index 2 is the listener labelled B. C joins after the object woke, so the receivers can't be a
  // list fixed at waking.
  Component& b = *a.object().components()[2];
  a.object().addComponent<Listener>().label = "C";
  world_->destroy(b);
  seconds(0.1f);  // gone at the end of the frame
  a.play("Attack");
  seconds(0.1f);
  EXPECT_EQ(take(), (Log{"A.hit", "C.hit"}));
}

TEST_F(AnimatorTest, StateIdsPlayAndTestLikeNamesAndFollowTheController) {
  Animator& a = fighter();
  const int attack = a.stateId("Attack");
  ASSERT_GE(attack, 0);
  EXPECT_EQ(a.stateId("Nowhere"), -1);
  const std::uint32_t generation = a.controllerGeneration();
  a.play(attack);
  EXPECT_TRUE(a.isInState(attack));
  EXPECT_EQ(a.currentState(), "Attack");
  EXPECT_FALSE(a.isInState(a.stateId("Idle")));
  // Without a controller every name is a state of its own.
  a.controller.clear();
  seconds(0.1f);
  // The generation changes with the controller, which tells a caller that an id kept from before,
  // such as attack, belongs to the earlier one.
  EXPECT_NE(a.controllerGeneration(), generation);
  const int free = a.stateId("Anything");
  a.play(free);
  EXPECT_TRUE(a.isInState(free));
  EXPECT_TRUE(a.isInState("Anything"));
  EXPECT_FALSE(a.isInState(a.stateId("Other")));
}

TEST_F(AnimatorTest, EventsFireOncePerCrossingAcrossLoopsAndInEmptyStates) {
  Animator& a = fighter();
  // Speed is 0 by default, which would send Run back to Idle.
  a.setFloat("Speed", 1.0f);
  a.play("Run");  // 0.5 s loop, event at 0.25
  seconds(1.2f, 1.2f);
  EXPECT_EQ(take().size(), 4u);  // 0.25 and 0.75, on both listeners
  seconds(1.2f, 1.2f);
  EXPECT_EQ(take().size(), 6u);  // 1.25, 1.75, 2.25
  // From 2.4 s to 4.4 s in 100 small steps, the event is crossed at 2.75, 3.25, 3.75 and 4.25:
  // four times on two listeners.
  seconds(2.0f, 0.02f);
  EXPECT_EQ(take().size(), 8u);
  EXPECT_EQ(a.currentState(), "Run");

  // With Speed still at 1, Idle would lead on to Run after Finisher ends.
  a.setFloat("Speed", 0.0f);
  a.play("Finisher");  // an event at the very end, reached exactly
  seconds(1.0f, 0.25f);
  EXPECT_EQ(take(), (Log{"A.hit", "B.hit"}));
  EXPECT_EQ(a.currentState(), "Idle");

  a.play("Burst");  // length 0: its event once, then on to Run
  // One step only: Speed is 0, so the condition for leaving Run again already holds.
  seconds(0.1f);
  EXPECT_EQ(take(), (Log{"A.say:burst", "B.say:burst"}));
  EXPECT_EQ(a.currentState(), "Run");
}

TEST_F(AnimatorTest, TransitionsFollowParametersAndConsumeTriggers) {
  Animator& a = fighter();
  struct Step {
    const char* param;
    float value;
    const char* expect;
  };
  // Each row goes on from the state the row before it left. Combo returns to 0 before Speed does,
  // or Idle would lead through Burst to Run again.
  const Step steps[] = {
      {"Speed", 0.3f, "Idle"}, {"Speed", 0.8f, "Run"},  {"Speed", 0.05f, "Idle"},
      {"Speed", 0.3f, "Idle"}, {"Combo", 3, "Run"},  // through the empty Burst state
      {"Combo", 0, "Run"},     {"Speed", 0.0f, "Idle"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.param) + " " + std::to_string(s.value));
    if (std::string(s.param) == "Combo") {
      a.setInteger(s.param, int(s.value));
    } else {
      a.setFloat(s.param, s.value);
    }
    seconds(0.1f);
    EXPECT_EQ(a.currentState(), s.expect);
  }

  a.setBool("Armed", false);
  a.setTrigger("Attack");
  seconds(0.1f);
  EXPECT_EQ(a.currentState(), "Idle");  // the condition on Armed holds it back
  EXPECT_TRUE(a.getBool("Attack"));     // unused triggers wait
  a.setBool("Armed", true);
  seconds(0.1f);
  EXPECT_EQ(a.currentState(), "Attack");
  EXPECT_FALSE(a.getBool("Attack"));  // consumed
  seconds(0.5f);
  EXPECT_EQ(a.currentState(), "Attack");  // not restarted without a trigger
  EXPECT_GT(a.stateTime(), 0.5f);
  a.setTrigger("Attack");
  seconds(0.1f);
  // Without the restart the time would be past 0.6 by now.
  EXPECT_LT(a.stateTime(), 0.2f);  // restarted by the trigger
}

TEST_F(AnimatorTest, ClockScaleZeroFreezesTimeEventsAndTransitions) {
  Animator& a = fighter();
  a.play("Attack");
  seconds(0.3f);
  // Drops the hit from time 0, so the empty log below speaks for the frozen time alone.
  take();
  const float t = a.stateTime();
  a.setClockScale(0.0f);
  a.setTrigger("Attack");
  // Long enough for Attack, 1 s in length, to have ended if its time were running.
  seconds(2.0f);
  EXPECT_EQ(a.currentState(), "Attack");
  EXPECT_FLOAT_EQ(a.stateTime(), t);
  EXPECT_EQ(take(), Log{});
  a.setClockScale(0.5f);
  a.speed = 2.0f;
  seconds(0.1f);
  // Clock scale and speed multiply: 0.1 s * 0.5 * 2 = 0.1 s. Had Attack gone on from 0.3 s, it
  // would stand at 0.4.
  EXPECT_NEAR(a.stateTime(), 0.1f, 1e-4f);  // the waiting trigger restarted it
  world_->time().timeScale = 0.0f;
  seconds(1.0f);
  EXPECT_NEAR(a.stateTime(), 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, WithoutControllerAnyStatePlays) {
  Animator& a = fighter("");
  EXPECT_TRUE(a.hasState("Hurt3"));
  a.play("Hurt3");
  EXPECT_EQ(a.currentState(), "Hurt3");
  seconds(0.5f);
  // Half a second gives 0.5, so a state without a controller counts as 1 s long. Its time then
  // runs past 1 without wrapping or ending the state.
  EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-4f);
  seconds(1.0f);
  EXPECT_GT(a.normalizedTime(), 1.0f);
  EXPECT_EQ(a.currentState(), "Hurt3");
  a.setTrigger("firePower");
  EXPECT_TRUE(a.getBool("firePower"));

  // Named later from code: the state played by name carries over.
  a.play("Attack");
  a.controller = "fighter";
  seconds(0.1f);
  EXPECT_EQ(a.currentState(), "Attack");
  // The controller set after play takes effect in that step, and the event at time 0 still fires.
  EXPECT_EQ(take(), (Log{"A.hit", "B.hit"}));
}

TEST_F(AnimatorTest, UnknownStateIsLoggedOnceAndIgnored) {
  Animator& a = fighter();
  a.play("Attack");
  a.play("Dance");
  a.play("Dance");
  EXPECT_EQ(a.currentState(), "Attack");
  EXPECT_FALSE(a.hasState("Dance"));
  int n = 0;
  // The comparison adds 1 for each matching record, so two plays of Dance must leave a single one.
  for (const auto& r : world_->log().records()) n += r.text.find("no state \"Dance\"") != std::string::npos;
  EXPECT_EQ(n, 1);
}

TEST_F(AnimatorTest, ContentErrorsNameFileAndLine) {
  write("broken", R"(parameters:
  - {name: Speed, type: number}
states:
  - name: Idle
    events:
      - {time: 0.1, op: noSuchOperation}
  - name: Walk
    next: Nowhere
transitions:
  - {from: Idle, to: Walk, conditions: [{param: Missing}]}
  - {from: Idle, to: Walk, conditions: [{param: Speed, greater: 1}]}
)");
  write("unparsable", "states: [ {name: Idle\n");
  struct Case {
    const char* controller;
    const char* text;
  };
  const Case cases[] = {
      {"broken", "content/animators/broken.yaml:2: expected bool, int, float or trigger, got \"number\""},
      {"broken",
       "content/animators/broken.yaml:6: expected an operation of a registered component, got "
       "\"noSuchOperation\""},
      {"broken", "content/animators/broken.yaml:8: expected the name of a state for 'next', got \"Nowhere\""},
      {"broken", "content/animators/broken.yaml:10: expected a declared parameter, got \"Missing\""},
      {"broken", "content/animators/broken.yaml:11: expected a declared parameter, got \"Speed\""},
      {"unparsable", "content/animators/unparsable.yaml:2: expected valid YAML, got "},
      {"absent", "content/animators/absent.yaml:1: expected a readable content file, got none"},
      {"../fighter", "animator controller: expected a plain name, got \"../fighter\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Animator& a = fighter(c.controller);
    // Checked before any step, so the controller must be loaded and its errors logged by the time
    // fighter() returns. The later "broken" rows find messages logged for the first one.
    EXPECT_TRUE(world_->log().contains(c.text));
    // Whatever loaded still plays; nothing crashes.
    a.play("Idle");
    seconds(0.2f);
  }
  // Loaded once per name.
  int n = 0;
  // Five fighters used "broken", yet its error may appear only once.
  for (const auto& r : world_->log().records()) n += r.text.find("got \"Missing\"") != std::string::npos;
  EXPECT_EQ(n, 1);

  // Once per World: a relaunch reads and reports them again.
  const WorldConfig cfg = world_->config();
  // cfg is a copy taken beforehand, since this destroys the world it came from.
  world_.reset();
  world_ = test::makeWorld(registry_, cfg);
  fighter("absent");
  EXPECT_TRUE(world_->log().contains("content/animators/absent.yaml:1: expected a readable content file"));
}

}  // namespace
}  // namespace sf

namespace sf {
namespace {

TEST(AnimatorContent, SampleControllerLoadsCleanly) {
  test::GameWorld game(test::shippedConfig());
  World& world = *game.world;
  const auto ctl = AnimatorController::load(world, "sample");
  ASSERT_NE(ctl, nullptr);
  // Counts all errors in this world's log, so one logged while the game world was set up fails the
  // test too.
  EXPECT_EQ(world.log().errorCount(), 0u);
  EXPECT_GE(ctl->findState("Attack2"), 0);
}

}  // namespace
}  // namespace sf
