/*
 * These tests write a scene and two cutscenes to a temporary content directory, load them through
 * a real world and check what the cutscene loader logs and what a playing cutscene does. The
 * fixture writes the files before it builds the world over them, and both tests then load the same
 * scene. One cutscene is full of mistakes and gives the expected error messages; the other is
 * correct and drives components on the Door object.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/runner/registration.h"
#include "platform/packages/CutscenePlayer.h"
#include "platform/packages/EventCounter.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/test_world.h"

namespace sf {
namespace {

// A target whose operation takes a float, beside EventCounter.count, which takes none. The angle
// starts at 0, so a changed value proves that the event and its argument arrived.
class Dial final : public Component {
 public:
  float angle = 0.0f;
  void turn(float a) { angle = a; }
  static void reflect(ClassBuilder<Dial>& c) { c.field("angle", &Dial::angle).op("turn", &Dial::turn); }
};

class CutsceneTest : public ::testing::Test {
 protected:
  CutsceneTest() {
    // The process id keeps test processes that run at the same time out of each other's files.
    root_ = std::filesystem::temp_directory_path() / ("sf_cutscene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "content" / "cutscenes");
    std::filesystem::create_directories(root_ / "content" / "scenes");
    write("scenes/cut.yaml", R"(objects:
  - name: Door
    components:
      - {type: EventCounter}
      - {type: Dial}
  - name: Sleeper
    active: false
    components:
      - {type: CutscenePlayer, cutscene: broken}
  - name: Good
    components:
      - {type: CutscenePlayer, cutscene: good}
)");
    write("cutscenes/broken.yaml", R"(duration: 2
poses:
  - {time: 0, position: [0, 1]}
events:
  - {time: 1, target: "/Door", component: Nope, op: count}
  - {time: 1, target: "/Door", component: EventCounter, op: nope}
  - {time: 1, target: "/Gone", component: EventCounter, op: count}
  - {time: 1, target: "/Door", component: EventCounter, op: count, arg: 2}
  - {time: 1, target: "/Door", component: Dial, op: turn, arg: half}
  - {time: 1, target: "/Door", component: EventCounter, op: count, when: 3}
)");
    write("cutscenes/good.yaml", R"(duration: 2
events:
  - {time: 0.5, target: "/Door", component: EventCounter, op: count}
  - {time: 1, target: "/Door", component: Dial, op: turn, arg: 1.5}
)");
    registerAll(registry_);
    registry_.add<Dial>();
    WorldConfig cfg;
    cfg.contentDir = root_ / "content";
    world_ = test::makeWorld(registry_, cfg);
  }
  ~CutsceneTest() override {
    // Members are destroyed only after this body has run, so the world is released by hand before
    // its content directory goes.
    world_.reset();
    std::filesystem::remove_all(root_);
  }
  void write(const std::string& file, const std::string& text) {
    std::ofstream(root_ / "content" / file) << text;
  }

  std::filesystem::path root_;
  Registry registry_;
  std::unique_ptr<World> world_;
};

// Wrong names in a cutscene show when the scene loads, even for a player that
// starts inactive, each with its file and line.
TEST_F(CutsceneTest, ErrorsShowWhenTheSceneLoads) {
  ASSERT_TRUE(world_->scenes().loadSceneFile(root_ / "content" / "scenes" / "cut.yaml"));
  const char* want[] = {
      "content/cutscenes/broken.yaml:3: expected a position [x, y, z], got a list of 2",
      "content/cutscenes/broken.yaml:5: expected a registered component type, got \"Nope\"",
      "content/cutscenes/broken.yaml:6: expected an operation of EventCounter, got \"nope\"",
      "content/cutscenes/broken.yaml:8: expected no argument for EventCounter.count, got \"2\"",
      "content/cutscenes/broken.yaml:9: expected an argument of type float for Dial.turn, got \"half\"",
      "content/cutscenes/broken.yaml:10: expected time, target, component, op or arg in an event, got "
      "\"when\"",
      "content/cutscenes/broken.yaml:7: expected an object at \"/Gone\", got none",
  };
  for (const char* w : want) EXPECT_TRUE(world_->log().contains(w)) << w;
  // The exact count of seven also shows that good.yaml, loaded by the same scene, adds no error.
  EXPECT_EQ(world_->log().errorCount(), std::size(want));
}

TEST_F(CutsceneTest, EventsReachTheirResolvedTargetsWithTheirArguments) {
  ASSERT_TRUE(world_->scenes().loadSceneFile(root_ / "content" / "scenes" / "cut.yaml"));
  auto* player = world_->find("/Good")->getComponent<CutscenePlayer>();
  SceneObject* door = world_->find("/Door");
  player->play();
  // 45 steps are 0.75 s: past the event at 0.5 s, short of the one at 1 s.
  for (int i = 0; i < 45; ++i) world_->step(1.0f / 60.0f);
  EXPECT_EQ(door->getComponent<EventCounter>()->value, 1);
  EXPECT_EQ(door->getComponent<Dial>()->angle, 0.0f);
  // Now at 75 steps, 1.25 s: the second event has fired, but the duration of 2 s is not over.
  for (int i = 0; i < 30; ++i) world_->step(1.0f / 60.0f);
  EXPECT_EQ(door->getComponent<Dial>()->angle, 1.5f);
  EXPECT_TRUE(player->isPlaying());
  // 145 steps in all, about 2.4 s, run past the end; the count still at 1 shows that the event
  // fired once.
  for (int i = 0; i < 70; ++i) world_->step(1.0f / 60.0f);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(door->getComponent<EventCounter>()->value, 1);
}

}  // namespace
}  // namespace sf
