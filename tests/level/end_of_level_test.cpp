/*
 * Checks what happens once a level is decided: the pause that follows a victory and the text on
 * the end panel. The victory test builds a level that one kill wins, adds a camera and the pause,
 * and compares the view before the kill with the view two seconds later. The panel test needs no
 * level and works by switching a panel on and off in a world of its own.
 */
#include <cmath>

#include "level/EndPanelReason.h"
#include "level/VictoryPause.h"
#include "level_fixture.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/OrbitCamera.h"
#include "platform/packages/PlayerController.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace sf::test {
namespace {

// One kill wins the level, and the time limit gives the test a clock that must stand still
// afterwards.
class VictoryTest : public LevelTest {
 protected:
  void configure(levelController& l) override {
    l.isKillsLimited = true;
    l.enemiesToKill = 1;
    l.isTimeLimited = true;
    l.timeLimit = 100;
  }
};

// From the last kill the fighter is safe and still and the view circles him
// at the same distance, looking at him, at turnSpeed degrees a second.
TEST_F(VictoryTest, TheViewTurnsRoundTheSafeFighter) {
  build();
  SceneObject& fighter = *players[0];
  ASSERT_TRUE(fighter.activeInHierarchy());
  fighter.addComponent<PlayerController>();
  fighter.addComponent<MeleeInput>();
  SceneObject& ground = obj("Ground");
  // The box is 1 high and centred at -0.5, so its top lies at height 0.
  ground.transform().localPosition = {0.0f, -0.5f, 0.0f};
  ground.addComponent<BoxCollider>().size = {40.0f, 1.0f, 40.0f};
  SceneObject& cam = obj("Camera");
  cam.addComponent<Camera>().depth = 5;
  auto& orbit = cam.addComponent<OrbitCamera>();
  orbit.target = &fighter;
  SceneObject& rig = obj("Rig");
  SceneObject& banner = obj("Banner", false, &rig);
  auto& pause = rig.addComponent<VictoryPause>();
  pause.banner = &banner;
  // The objects are woken only after their fields are set, so the camera has its target and the
  // pause its banner by then.
  ground.wake();
  cam.wake();
  rig.wake();
  frames(3);
  EXPECT_FALSE(pause.won);
  // Taken before the kill, so the frame that notices the victory is part of the measured turn.
  const Vec3 before = cam.transform().position() - fighter.transform().position();

  lc->enemyIsKilled();
  frames(1);
  ASSERT_TRUE(pause.won);
  EXPECT_TRUE(banner.activeSelf());
  // The orbit camera must be off, or it would go on placing the same camera that the pause is
  // turning.
  EXPECT_FALSE(orbit.isEnabled());
  EXPECT_TRUE(fighter.getComponent<Character>()->invulnerable);
  EXPECT_TRUE(fighter.getComponent<PlayerController>()->lockMovement);
  EXPECT_TRUE(fighter.getComponent<MeleeInput>()->lockInput);
  const float clock = lc->timeLimit;
  seconds(2.0f);
  EXPECT_EQ(lc->timeLimit, clock);
  const Vec3 after = cam.transform().position() - fighter.transform().position();
  EXPECT_NEAR(glm::length(after), glm::length(before), 1e-3f);
  // The height is dropped so that only the turn around the vertical axis counts. The arccosine
  // cannot give more than 180 degrees, so turnSpeed must stay low enough for two seconds to cover
  // less than half a circle.
  const float turned = glm::degrees(std::acos(
      glm::dot(glm::normalize(Vec3{before.x, 0, before.z}), glm::normalize(Vec3{after.x, 0, after.z}))));
  // The extra sixtieth is the frame stepped right after the kill, in which the view already turns.
  EXPECT_NEAR(turned, pause.turnSpeed * (2.0f + 1.0f / 60.0f), 1.0f);
  const Vec3 look = glm::normalize(fighter.transform().position() + Vec3{0, pause.lookHeight, 0} -
                                   cam.transform().position());
  // A dot product of 0.999 allows the view to be about 2.6 degrees off the fighter.
  EXPECT_GT(glm::dot(cam.transform().forward(), look), 0.999f);
  // The verdict keeps its own time.
  seconds(8.0f);
  EXPECT_EQ(gm->currentState, shooterGameController::GameState::isLevelClear);
}

// An end panel with no message shown in play says its fallback, and a
// message the panel has no line for leaves the line empty.
TEST(EndPanelReason, FallbackAndUnknownMessages) {
  // Declared before the world that is built on it, so it is destroyed after the world.
  Registry registry;
  registerAll(registry);
  World world(registry, WorldConfig{});
  world.log().setEcho(false);
  SceneObject& panel = world.createObject("Panel");
  // The panel stays inactive while it is wired, because switching it on is what fills in its
  // texts. No step of the world is needed for that.
  panel.setActive(false);
  Text& message = world.createObject("Message").addComponent<Text>();
  Text& subtitle = world.createObject("Subtitle", &panel).addComponent<Text>();
  Text& detail = world.createObject("Detail", &panel).addComponent<Text>();
  SceneObject& shown = world.createObject("Shown");
  auto& reason = panel.addComponent<EndPanelReason>();
  reason.message = &message;
  reason.subtitle = &subtitle;
  reason.detail = &detail;
  reason.fallback = "Mission Failed";
  reason.hide = {&shown};
  reason.details = {{"Mission Failed", "You fell in the fight."}};
  panel.setActive(true);
  EXPECT_EQ(subtitle.text, "Mission Failed");
  EXPECT_EQ(detail.text, "You fell in the fight.");
  EXPECT_FALSE(shown.activeSelf());
  panel.setActive(false);
  message.text = "Something else";
  // The texts are worked out again each time the panel is switched on. This message has no entry
  // in the details, so the line from the first showing must be cleared, not kept.
  panel.setActive(true);
  EXPECT_EQ(subtitle.text, "Something else");
  EXPECT_EQ(detail.text, "");
}

}  // namespace
}  // namespace sf::test
