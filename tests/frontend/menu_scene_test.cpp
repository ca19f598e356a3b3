#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "frontend/MainMenuScript.h"
#include "platform/prefs.h"
#include "platform/registration.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"

namespace sf {
namespace {

std::filesystem::path contentDir() {
  const char* env = std::getenv("SF_CONTENT_DIR");
  return env ? env : SF_DEFAULT_CONTENT_DIR;
}

// The shipped menu scene: every reference resolves and the buttons reach the menu.
class MenuSceneTest : public ::testing::Test {
 protected:
  MenuSceneTest() {
    registerPlatformComponents(registry);
    registerPackageComponents(registry);
    registerGameComponents(registry);
    world = std::make_unique<World>(registry, WorldConfig{contentDir(), {}, 1, true});
    world->scenes().loadBuildList(contentDir());
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world->step(1.0f / 60.0f);
  }
  void click(const char* path) {
    SceneObject* o = world->find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->getComponent<Button>()->click()) << path;
  }
  Registry registry;
  std::unique_ptr<World> world;
};

TEST_F(MenuSceneTest, LoadsCleanAndWiresEveryScreen) {
  ASSERT_TRUE(world->scenes().loadScene(0));
  EXPECT_EQ(world->scenes().lastErrorCount(), 0);
  EXPECT_EQ(world->log().errorCount(), 0u);
  frame();
  auto* m = world->findObjectOfType<MainMenuScript>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->spPlayer1.size(), m->player1Swords.size());
  EXPECT_EQ(m->spPlayer2.size(), m->player2Swords.size());
  for (const auto& sp : m->spPlayer1) EXPECT_TRUE(sp.swordImage);
  for (const auto& sp : m->spPlayer2) EXPECT_TRUE(sp.swordImage);
  EXPECT_GE(m->levelLocks.size(), 8u);
  EXPECT_GE(m->levelObjectives.size(), 8u);
  EXPECT_GE(m->levelUnclearedIndicator.size(), 7u);
  EXPECT_TRUE(m->loadingImage && m->graphicControlSlider && m->playerSelectionPlayButton && m->cashLeftText);
  EXPECT_EQ(m->practiselevelNum, world->scenes().buildIndexOf("practise"));
  EXPECT_EQ(m->survivalLevelNum, world->scenes().buildIndexOf("survival"));
  EXPECT_EQ(m->zombieLevelNum, world->scenes().buildIndexOf("zombie"));

  click("/CharacterCanvas/GoOn");
  click("/PlayCanvas/Play");
  click("/ModeCanvas/Story");
  EXPECT_EQ(m->currentState, MainMenuScript::MainMenuState::LevelSelectionScreen);
  EXPECT_FALSE(world->find("/LevelCanvas/Level2")->getComponent<Button>()->interactable);
  click("/LevelCanvas/Level1");
  EXPECT_EQ(world->prefs().getInt(keys::LoadLevel), 1);
  EXPECT_EQ(world->find("/SwordCanvas/Name")->getComponent<Text>()->text, "Bamboo Blade");
}

}  // namespace
}  // namespace sf
