/*
 * Loads the arena scene from its file and plays it through simulated input, frame by frame at
 * sixty a second. The tests look at how the components work together there: movement against the
 * ground and walls, the camera and the cutscene that borrows it, popups, animator states, the
 * companion and the markers. Each test loads the scene anew and runs a frame or two before it
 * reads anything, so that start code and references have settled. Key presses are set for one
 * frame and then released.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/animator.h"
#include "platform/packages/AICharacter.h"
#include "platform/packages/CameraShaker.h"
#include "platform/packages/Character.h"
#include "platform/packages/Companion.h"
#include "platform/packages/CutscenePlayer.h"
#include "platform/packages/EventCounter.h"
#include "platform/packages/FloatingText.h"
#include "platform/packages/MarkerManager.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/OrbitCamera.h"
#include "platform/packages/PlayerController.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf {
namespace {

// Gathers warnings as well as errors, one to a line, to serve as the message of a failed check.
std::string errors(const Log& log) {
  std::string s;
  for (const auto& r : log.records()) {
    if (r.level != Log::Level::Info) s += r.text + "\n";
  }
  return s;
}

class ArenaSceneTest : public test::GameTest {
 protected:
  // The fixture scenes are added after the shipped list, so the shipped scenes keep their build
  // indices and the arena comes after them at 16.
  ArenaSceneTest() : GameTest(test::shippedConfig()) {
    world->scenes().loadBuildList(test::shippedContent());
    world->scenes().addFixtureScenes(test::fixtureScenes());
  }
};

TEST_F(ArenaSceneTest, LoadsCleanWithEveryTemplateWired) {
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("arena")));
  // A test scene, after the shipped ones.
  EXPECT_EQ(world->scenes().buildIndexOf("arena"), 16);
  frames(2);
  EXPECT_EQ(world->scenes().lastErrorCount(), 0);
  EXPECT_EQ(world->log().errorCount(), 0u) << errors(world->log());
  for (const char* t :
       {"player1", "player2", "enemy_melee", "companion", "waypoints", "orbit_camera", "ad_panel"}) {
    EXPECT_NE(world->scenes().findTemplate(t), nullptr) << t;
  }
  // Counted a second time, because looking up the templates may itself have logged something.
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
  // A second of simulation, long enough for a body without ground under it to have dropped well
  // out of the tolerance.
  frames(60);
  EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
  EXPECT_NEAR(enemy->transform().position().y, 0.0f, 0.05f);
}

TEST_F(ArenaSceneTest, PlayerClimbsAStepAndStopsAtAWall) {
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("arena")));
  frames(1);
  SceneObject* player = world->find("/Player");
  ASSERT_TRUE(player);
  // The step block stands at x 4.5..7.5, z -7.5..-4.5, 0.25 high.
  world->input().move = {1.0f, 0.0f};
  // One second of walking along +x puts the player on top of the step, so its height must be the
  // block's 0.25.
  frames(60);
  EXPECT_NEAR(player->transform().position().y, 0.25f, 0.05f);
  // On toward the east wall (inner face at x 14.75).
  frames(240);
  world->input().move = {0.0f, 0.0f};
  frames(2);
  float x = player->transform().position().x;
  // The player has to stop at least 0.35 short of the wall's face, at x below 14.40, yet have come
  // past 13.5. The height of 0 shows that it also stepped down on the far side of the block.
  EXPECT_LT(x, 14.75f - 0.35f);
  EXPECT_GT(x, 13.5f);
  EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
}

}  // namespace
}  // namespace sf

namespace sf {
namespace {

TEST_F(ArenaSceneTest, CutsceneTakesTheCameraAndHandsItBack) {
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("arena")));
  frames(2);
  auto* cam = world->findObjectOfType<OrbitCamera>();
  auto* intro = world->find("/Arena/Intro")->getComponent<CutscenePlayer>();
  auto* events = world->find("/Arena/Intro")->getComponent<EventCounter>();
  auto* done = world->find("/Arena/IntroDone")->getComponent<EventCounter>();
  Vec3 before = cam->transform().position();
  intro->play();
  EXPECT_TRUE(intro->isPlaying());
  EXPECT_FLOAT_EQ(intro->duration(), 2.0f);
  frames(1);
  EXPECT_FALSE(cam->isEnabled());
  EXPECT_NEAR(cam->transform().position().y, 8.0f, 0.1f);
  // The cutscene lasts 2 seconds, or 120 frames. After 71 frames its event has fired but the end
  // has not, and after 131 it is over. The event count must still be 1 then, since it may fire
  // once per play.
  frames(70);
  EXPECT_EQ(events->value, 1);
  EXPECT_EQ(done->value, 0);
  frames(60);
  EXPECT_FALSE(intro->isPlaying());
  EXPECT_EQ(done->value, 1);
  EXPECT_EQ(events->value, 1);
  EXPECT_TRUE(cam->isEnabled());
  // The camera is enabled again as soon as the cutscene ends, but it needs a frame of its own to
  // return to its old place.
  frames(1);
  EXPECT_NEAR(glm::length(cam->transform().position() - before), 0.0f, 1e-3f);
  EXPECT_EQ(world->log().errorCount(), 0u) << errors(world->log());
}

TEST_F(ArenaSceneTest, OrbitCameraTakesUpWrittenStateAndDrag) {
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("arena")));
  frames(1);
  auto* cam = world->findObjectOfType<OrbitCamera>();
  // Smoothing, sideways offset, framing and shake are taken out, so that one frame puts the camera
  // exactly where angle, height and distance say.
  cam->followSharpness = 0.0f;
  cam->shoulder = 0.0f;
  cam->frameRange = 0.0f;
  world->findObjectOfType<CameraShaker>()->setEnabled(false);
  Vec3 target = world->find("/Player")->transform().position();
  cam->horizontalAngle = 90.0f;
  cam->verticalAngle = 0.0f;
  cam->height = 3.0f;
  cam->distance = 5.0f;
  frames(1);
  Vec3 p = cam->transform().position() - target;
  // At a horizontal angle of 90 the camera sits 5 units from the target on the -x side, and height
  // adds 3 on y.
  EXPECT_NEAR(p.x, -5.0f, 1e-3f);
  EXPECT_NEAR(p.y, 3.0f, 1e-3f);
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(cam->horizontalAngle, 90.0f);
  world->input().look = {10.0f, 0.0f};
  frames(1);
  // Drag is added to the written angle, so the camera has to keep its state in this field and not
  // in a private copy.
  EXPECT_FLOAT_EQ(cam->horizontalAngle, 90.0f + 10.0f * cam->dragSpeed);
}

TEST_F(ArenaSceneTest, PopupsArePooledAndExpire) {
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("arena")));
  frames(1);
  auto* ft = FloatingText::instance(*world);
  ASSERT_NE(ft, nullptr);
  // Five more than the pool holds. The extra popups must reuse existing entries, so the live count
  // stops at poolSize. Counting starts at 0, which makes the last text poolSize + 4.
  for (int i = 0; i < ft->poolSize + 5; ++i) ft->show(std::to_string(i), 1, {0.0f, 1.0f, 0.0f});
  EXPECT_EQ(ft->liveCount, ft->poolSize);
  EXPECT_EQ(static_cast<int>(ft->popups().size()), ft->poolSize);
  EXPECT_EQ(ft->lastText, std::to_string(ft->poolSize + 4));
  frames(30);
  EXPECT_GT(ft->popups()[0].position.y, 1.0f);
  // With the 30 frames before, this makes 1.5 seconds, past the 1.2 second life.
  frames(60);  // style 1 lives 1.2 s
  EXPECT_EQ(ft->liveCount, 0);
}

}  // namespace
}  // namespace sf

namespace sf {
namespace {

TEST_F(ArenaSceneTest, JumpLeavesTheGroundAndRollCostsStamina) {
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("arena")));
  frames(2);
  SceneObject* player = world->find("/Player");
  auto* pc = player->getComponent<PlayerController>();
  auto* ch = player->getComponent<Character>();
  world->input().set(Input::Jump, true);
  // The key is held for a single frame, so the height reached below comes from one press.
  frames(1);
  world->input().set(Input::Jump, false);
  frames(10);
  EXPECT_FALSE(pc->isGrounded);
  EXPECT_GT(player->transform().position().y, 0.5f);
  frames(60);
  EXPECT_TRUE(pc->isGrounded);
  EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);

  float stamina = ch->currentStamina;
  float z = player->transform().position().z;
  world->input().set(Input::Roll, true);
  frames(1);
  world->input().set(Input::Roll, false);
  // The roll starts, and its stamina is taken, on the frame of the press. The tolerance of 0.5
  // leaves room for a small change within that frame.
  EXPECT_TRUE(pc->isRolling);
  EXPECT_NEAR(ch->currentStamina, stamina - pc->rollStaminaCost, 0.5f);
  frames(40);
  EXPECT_FALSE(pc->isRolling);
  // No move input is held, so the roll carries the player along +z on its own.
  EXPECT_GT(player->transform().position().z, z + 3.0f);
}

// The player's moves play their states by the animator's numbers, read
// again when another controller (or none) takes over.
TEST_F(ArenaSceneTest, PlayerStatesFollowTheAnimatorsController) {
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("arena")));
  frames(2);
  SceneObject* player = world->find("/Player");
  auto* anim = player->getComponent<Animator>();
  auto* melee = player->getComponent<MeleeInput>();
  // Switching to no controller and back would expose state numbers kept from an earlier one. The
  // same state names are expected in all three passes, the empty controller included.
  for (const char* controller : {"character", "", "character"}) {
    SCOPED_TRACE(controller);
    anim->controller = controller;
    frames(40);  // past the combo window of the last pass's attack
    world->input().move = {0.0f, 1.0f};
    frames(10);
    EXPECT_EQ(anim->currentState(), "Run");
    world->input().move = {0.0f, 0.0f};
    frames(2);
    EXPECT_EQ(anim->currentState(), "Idle");
    world->input().set(Input::Block, true);
    frames(2);
    EXPECT_EQ(anim->currentState(), "Block");
    world->input().set(Input::Block, false);
    frames(2);
    EXPECT_EQ(anim->currentState(), "Idle");
    world->input().set(Input::Attack, true);
    frames(1);
    world->input().set(Input::Attack, false);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Attack1");
    EXPECT_TRUE(melee->isAttacking);
    // Long enough for the attack to end, so the next pass starts from rest.
    frames(80);
    EXPECT_FALSE(melee->isAttacking);
  }
}

TEST_F(ArenaSceneTest, CompanionFindsAndFollowsThePlayer) {
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("arena")));
  const SceneObject* tpl = world->scenes().findTemplate("companion");
  ASSERT_NE(tpl, nullptr);
  SceneObject& buddy = world->instantiate(*tpl, Vec3{8.0f, 0.0f, 8.0f}, Quat{1.0f, 0.0f, 0.0f, 0.0f});
  frames(1);
  auto* c = buddy.getComponent<Companion>();
  // Called directly, so the test does not depend on when the companion would look for the player
  // by itself.
  c->findPlayer();
  EXPECT_EQ(c->player.get(), world->find("/Player"));
  c->stay();
  frames(30);
  // stay() must hold it in place although the player is already known.
  EXPECT_NEAR(buddy.transform().position().x, 8.0f, 1e-3f);
  c->follow();
  frames(300);
  Vec3 d = buddy.transform().position() - world->find("/Player")->transform().position();
  // Height is left out, because followDistance is measured along the ground here.
  d.y = 0.0f;
  EXPECT_NEAR(glm::length(d), c->followDistance, 0.2f);
}

TEST_F(ArenaSceneTest, MarkersFollowTrackedObjectsOnScreen) {
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("arena")));
  frames(2);
  auto* markers = world->findObjectOfType<MarkerManager>();
  ASSERT_NE(markers, nullptr);
  EXPECT_EQ(markers->visibleCount, 1);
  ASSERT_EQ(markers->markers().size(), 1u);
  Vec2 s = markers->markers()[0].screen;
  EXPECT_GT(s.x, 0.0f);
  EXPECT_LT(s.x, 640.0f);  // the enemy stands left of the camera's line
  world->find("/Enemy")->setActive(false);
  // The count is brought up to date by the frame update, so hiding the enemy shows in it one frame
  // later.
  frames(1);
  EXPECT_EQ(markers->visibleCount, 0);
}

}  // namespace
}  // namespace sf
