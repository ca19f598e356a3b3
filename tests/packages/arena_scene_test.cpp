#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/packages/AICharacter.h"
#include "platform/packages/CameraShaker.h"
#include "platform/packages/Character.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/OrbitCamera.h"
#include "platform/registration.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace sf {
namespace {

std::filesystem::path contentDir() {
  const char* env = std::getenv("SF_CONTENT_DIR");
  return env ? env : SF_DEFAULT_CONTENT_DIR;
}

std::string errors(const Log& log) {
  std::string s;
  for (const auto& r : log.records()) {
    if (r.level != Log::Level::Info) s += r.text + "\n";
  }
  return s;
}

class ArenaSceneTest : public ::testing::Test {
 protected:
  ArenaSceneTest() {
    registerPlatformComponents(registry);
    registerPackageComponents(registry);
    registerGameComponents(registry);
    world = std::make_unique<World>(registry, WorldConfig{contentDir(), {}, 1, true});
    world->log().setEcho(false);
    world->scenes().loadBuildList(contentDir());
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(1.0f / 60.0f);
  }
  Registry registry;
  std::unique_ptr<World> world;
};

TEST_F(ArenaSceneTest, LoadsCleanWithEveryTemplateWired) {
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("arena")));
  EXPECT_EQ(world->scenes().buildIndexOf("arena"), 15);
  frames(2);
  EXPECT_EQ(world->scenes().lastErrorCount(), 0);
  EXPECT_EQ(world->log().errorCount(), 0u) << errors(world->log());
  for (const char* t :
       {"player1", "player2", "enemy_melee", "companion", "waypoints", "orbit_camera", "ad_panel"}) {
    EXPECT_NE(world->scenes().findTemplate(t), nullptr) << t;
  }
  EXPECT_EQ(world->log().errorCount(), 0u) << errors(world->log());

  SceneObject* player = world->find("/Player");
  SceneObject* enemy = world->find("/Enemy");
  ASSERT_TRUE(player && enemy);
  EXPECT_EQ(player->getComponent<MeleeInput>()->weapon.get(), world->find("/Player/Sword"));
  EXPECT_EQ(enemy->getComponent<AICharacter>()->weapon.get(), world->find("/Enemy/Sword"));
  EXPECT_EQ(world->findObjectOfType<OrbitCamera>()->target.get(), player);
  EXPECT_NE(world->findObjectOfType<CameraShaker>(), nullptr);
  // Standing on the ground, not falling through it.
  EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
  frames(60);
  EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
  EXPECT_NEAR(enemy->transform().position().y, 0.0f, 0.05f);
}

TEST_F(ArenaSceneTest, PlayerClimbsAStepAndStopsAtAWall) {
  ASSERT_TRUE(world->scenes().loadScene(15));
  frames(1);
  SceneObject* player = world->find("/Player");
  ASSERT_TRUE(player);
  // The step block stands at x 4.5..7.5, z -7.5..-4.5, 0.25 high.
  world->input().move = {1.0f, 0.0f};
  frames(60);
  EXPECT_NEAR(player->transform().position().y, 0.25f, 0.05f);
  // On toward the east wall (inner face at x 14.75).
  frames(240);
  world->input().move = {0.0f, 0.0f};
  frames(2);
  float x = player->transform().position().x;
  EXPECT_LT(x, 14.75f - 0.35f);
  EXPECT_GT(x, 13.5f);
  EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
}

}  // namespace
}  // namespace sf
