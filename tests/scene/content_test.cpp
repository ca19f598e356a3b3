#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/runner/game.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace sf {
namespace {

// Every scene of the build list and every template loads without a content
// error: a misspelt name in a scene file shows up here, not in play.
TEST(Content, EverySceneAndTemplateLoadsCleanly) {
  AppOptions o;
  o.headlessScript = "content.play";                                   // headless, profile in memory
  o.fixturesDir = std::filesystem::path(SF_TEST_FIXTURES) / "scenes";  // the test scenes too
  auto game = makeGame(o);
  World& w = game->world();
  SceneManager& s = w.scenes();
  ASSERT_GT(s.buildCount(), 14);
  for (int i = 0; i < s.buildCount(); ++i) {
    // Also the animator controllers and cutscenes the scene names, read as it loads.
    const std::size_t before = w.log().errorCount();
    ASSERT_TRUE(s.loadScene(i)) << s.sceneName(i);
    EXPECT_EQ(s.lastErrorCount(), 0) << "scene " << i << " " << s.sceneName(i);
    EXPECT_EQ(w.log().errorCount(), before) << "scene " << i << " " << s.sceneName(i);
    for (int f = 0; f < 3; ++f) w.step(1.0f / 60.0f);
  }
  const std::filesystem::path templates = defaultContentDir() / "templates";
  for (const auto& e : std::filesystem::directory_iterator(templates)) {
    if (e.path().extension() != ".yaml") continue;
    const long before = static_cast<long>(w.log().errorCount());
    EXPECT_NE(s.findTemplate(e.path().stem().string()), nullptr) << e.path();
    EXPECT_EQ(static_cast<long>(w.log().errorCount()), before) << e.path();
  }
}

// The game ships no test scene: the engine's (demo, arena, marker_trials)
// come only with the tests, after the shipped build list, from their folder.
TEST(Content, TestScenesFollowTheShippedListOnlyWhereATestAddsThem) {
  AppOptions o;
  o.headlessScript = "content.play";
  auto shipped = makeGame(o);
  SceneManager& s = shipped->world().scenes();
  const int count = s.buildCount();
  for (const char* fixture : {"demo", "arena", "marker_trials"})
    EXPECT_EQ(s.buildIndexOf(fixture), -1) << fixture;
  EXPECT_EQ(s.buildIndexOf("shield_yard"), count - 1);

  o.fixturesDir = std::filesystem::path(SF_TEST_FIXTURES) / "scenes";
  auto tests = makeGame(o);
  SceneManager& t = tests->world().scenes();
  EXPECT_EQ(t.buildIndexOf("demo"), count);
  EXPECT_EQ(t.buildIndexOf("marker_trials"), count + 2);
  ASSERT_TRUE(t.loadScene(count));
  EXPECT_EQ(t.activeSceneName(), "demo");
  // A name the shipped list already holds is refused, not shadowed.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sf_fixture_twice";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "build.yaml") << "scenes: [level1, extra_one]\n";
  EXPECT_FALSE(t.addFixtureScenes(dir));
  EXPECT_EQ(t.buildIndexOf("level1"), 1);
  EXPECT_EQ(t.buildIndexOf("extra_one"), count + 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sf
