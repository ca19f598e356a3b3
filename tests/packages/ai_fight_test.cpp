// The stand-in AI in a real level: enemies announce each strike, take turns
// on the player, circle while they wait, and hunt again when they come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/packages/AICharacter.h"
#include "platform/packages/Character.h"
#include "platform/packages/MeleeWeapon.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf {
namespace {

class AiFightTest : public test::GameTest {
 protected:
  AiFightTest() : GameTest(test::shippedConfig()) { world->scenes().loadBuildList(test::shippedContent()); }
  // The practise yard with the player among its three guards, who cannot kill him.
  SceneObject& practise() {
    EXPECT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("practise")));
    frames(2);
    SceneObject* player = world->findWithTag("Player");
    EXPECT_NE(player, nullptr);
    player->getComponent<Character>()->invulnerable = true;
    player->transform().setPosition({0.0f, 0.0f, 9.0f});
    for (int i = 0; i < 3; ++i)
      guards[i] = world->find(std::string("/Enemy") + char('1' + i))->getComponent<AICharacter>();
    return *player;
  }
  static constexpr float kDt = 1.0f / 60.0f;
  AICharacter* guards[3] = {};
};

TEST_F(AiFightTest, GuardsWindUpTakeTurnsTwoAtATimeAndCircleWhileTheyWait) {
  SceneObject& player = practise();
  float windUp[3] = {0, 0, 0};
  float shortestWindUp = 100.0f;
  int circled[3] = {0, 0, 0}, longestCircle = 0;
  for (int f = 0; f < 60 * 25; ++f) {
    frames(1);
    int striking = 0;
    for (int i = 0; i < 3; ++i) {
      AICharacter& g = *guards[i];
      const bool atPlayer = g.target.get() == &player;
      const auto s = g.state;
      if (atPlayer && (s == AICharacter::State::WindUp || s == AICharacter::State::Attack)) ++striking;
      // From the first frame of the wind-up to the blade's hit window.
      if (s == AICharacter::State::WindUp) windUp[i] += kDt;
      const bool open = g.object().findChild("Sword")->getComponent<MeleeWeapon>()->hitWindowOpen;
      if (open && windUp[i] > 0.0f) {
        shortestWindUp = std::min(shortestWindUp, windUp[i]);
        windUp[i] = 0.0f;
      }
      if (s != AICharacter::State::WindUp && s != AICharacter::State::Attack) windUp[i] = 0.0f;
      circled[i] = s == AICharacter::State::Circle ? circled[i] + 1 : 0;
      longestCircle = std::max(longestCircle, circled[i]);
      if (circled[i] > 60) {  // a second after its turn ended, it keeps its distance
        Vec3 d = g.transform().position() - player.transform().position();
        d.y = 0.0f;
        EXPECT_GT(glm::length(d), 2.5f) << "guard " << i << " circles in the player's face";
      }
    }
    ASSERT_LE(striking, 2) << "frame " << f;
  }
  EXPECT_GE(shortestWindUp, 0.3f);
  EXPECT_LT(shortestWindUp, 100.0f) << "no strike was seen";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(guards[i]->attacksStarted, 2) << "every guard gets its turns";
  }
  EXPECT_GT(longestCircle, 60) << "the third guard waits round the fight";
}

// A guard cut down in practise comes back at its spawn, out of its sensor's
// reach of the player, and comes for him again.
TEST_F(AiFightTest, AGuardThatComesBackHuntsThePlayerAgain) {
  SceneObject& player = practise();
  frames(60 * 4);
  AICharacter& g = *guards[2];
  ASSERT_EQ(g.target.get(), &player);
  player.transform().setPosition({-15.0f, 0.0f, -15.0f});
  g.object().getComponent<Character>()->kill();
  frames(60 * 4);
  ASSERT_FALSE(g.object().getComponent<Character>()->isDead);
  const Vec3 back = g.transform().position();
  frames(60 * 2);
  EXPECT_EQ(g.target.get(), &player);
  EXPECT_LT(glm::distance(g.transform().position(), player.transform().position()),
            glm::distance(back, player.transform().position()) - 3.0f);
}

}  // namespace
}  // namespace sf
