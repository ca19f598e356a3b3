// The fight's sprites without a screen: fixed pools that never grow, bursts
// and emitters that come and go with game time.
#ifdef SF_WINDOW_TESTS
#include <gtest/gtest.h>

#include <memory>

#include "app/runner/registration.h"
#include "app/window/FightFx.h"
#include "app/window/SceneIndex.h"
#include "platform/render.h"
#include "platform/world.h"

namespace sf {
namespace {

class FightFxTest : public ::testing::Test {
 protected:
  FightFxTest() {
    registerAll(registry);
    world = std::make_unique<World>(registry, WorldConfig{});
    world->log().setEcho(false);
  }
  Registry registry;
  std::unique_ptr<World> world;
  SceneIndex index;
  FightFx fx;
};

TEST_F(FightFxTest, BurstsLiveTheirSecondAndAFullPoolTakesNoMore) {
  index.refresh(*world);
  fx.burst(FightFx::Burst::Flesh, {0, 1, 0}, {1, 0, 0}, false);
  const int one = fx.liveParticles();
  EXPECT_GT(one, 10);
  for (int i = 0; i < 1000; ++i) fx.burst(FightFx::Burst::Blade, {0, 1, 0}, {1, 0, 0}, true);
  EXPECT_EQ(fx.liveParticles(), FightFx::kParticles);
  // Time stopped (the pause): nothing ages.
  fx.update(index, 0.0f);
  EXPECT_EQ(fx.liveParticles(), FightFx::kParticles);
  for (int i = 0; i < 60; ++i) fx.update(index, 1.0f / 60.0f);
  EXPECT_EQ(fx.liveParticles(), 0);
}

// An emitter bursts as it comes on, keeps its rate while on, and its sprites
// die out once it is off.
TEST_F(FightFxTest, EmittersBurstOnWakingAndKeepTheirRate) {
  SceneObject& o = world->createObject("Flames");
  auto& e = o.addComponent<ParticleEmitter>();
  e.burst = 30;
  e.rate = 60.0f;
  e.lifetime = 0.5f;
  world->step(1.0f / 60.0f);
  index.refresh(*world);
  fx.update(index, 1.0f / 60.0f);
  EXPECT_EQ(fx.liveParticles(), 31);
  for (int i = 0; i < 59; ++i) fx.update(index, 1.0f / 60.0f);
  // About half a second of a 60 a second rate lives at once.
  EXPECT_GT(fx.liveParticles(), 20);
  EXPECT_LT(fx.liveParticles(), 45);
  o.setActive(false);
  for (int i = 0; i < 60; ++i) fx.update(index, 1.0f / 60.0f);
  EXPECT_EQ(fx.liveParticles(), 0);
}

}  // namespace
}  // namespace sf
#endif  // SF_WINDOW_TESTS
