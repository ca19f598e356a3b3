#include <gtest/gtest.h>

#include <filesystem>

#include "app/runner/game.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace sf {
namespace {

// Every scene of the build list and every template loads without a content
// error: a misspelt name in a scene file shows up here, not in play.
TEST(Content, EverySceneAndTemplateLoadsCleanly) {
  AppOptions o;
  o.headlessScript = "content.play";  // headless, profile in memory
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

}  // namespace
}  // namespace sf
