/*
 * Checks camera rigs and switches by placing objects, stepping frames and comparing the result
 * with values worked out by hand. The first fixture serves the rigs, the copier, the trigger zone,
 * the shake and the cutscene; the second counts how often a fight starts and ends around the hero.
 * Many cases use a high damping, which makes a rig catch up within one frame and leaves an exact
 * position to compare.
 */
#include "../scripting/scripting_fixture.h"
#include "camera/CombatCameraSwitch.h"
#include "camera/DungeonCamera.h"
#include "camera/FollowCamera.h"
#include "camera/FreeCamTriggerTolv.h"
#include "camera/RigMath.h"
#include "camera/SmoothTolv.h"
#include "camera/cameraCopier.h"
#include "platform/packages/CameraShaker.h"
#include "platform/packages/Character.h"
#include "platform/packages/CutscenePlayer.h"
#include "platform/render.h"

namespace sf::testing {
namespace {

class CameraRigs : public ScriptWorld {
 protected:
  SceneObject& target(Vec3 pos, float yaw = 0.0f) {
    SceneObject& t = object("Target");
    t.transform().setPosition(pos);
    t.transform().setEulerAngles({0.0f, yaw, 0.0f});
    return t;
  }
  SceneObject& cameraAt(Vec3 pos) {
    SceneObject& c = object("Cam");
    c.transform().setPosition(pos);
    return c;
  }
  static void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }
};

TEST_F(CameraRigs, FollowCameraStaysOnTheSideItWasPlacedOn) {
  // In front of a target that faces +Z: no jump behind it on the first frame.
  SceneObject& t = target({0, 0, 0});
  SceneObject& cam = cameraAt({0, 3, 6});
  auto& f = cam.addComponent<FollowCamera>();
  f.target = &t;
  f.damping = 0.0f;  // never turns
  frames(1);
  // The offset points from the camera to the target: 0 - 3 = -3 in y and 0 - 6 = -6 in z. The
  // camera sits at target minus offset, so a target at (2, 0, 1) puts it at (2, 3, 7).
  expectNear(f.offset, {0, -3, -6});
  expectNear(cam.transform().position(), {0, 3, 6});
  t.transform().setPosition({2, 0, 1});
  t.transform().setEulerAngles({0, 90, 0});
  frames(5);
  expectNear(cam.transform().position(), {2, 3, 7});
  expectNear(glm::normalize(cam.transform().forward()), glm::normalize(Vec3{0, -3, -6}));
}

TEST_F(CameraRigs, FollowCameraSwingsBehindATurningTarget) {
  SceneObject& t = target({0, 0, 0});
  SceneObject& cam = cameraAt({0, 2, -5});
  auto& f = cam.addComponent<FollowCamera>();
  f.target = &t;
  f.damping = 100.0f;  // catches up in one frame
  frames(1);
  t.transform().setEulerAngles({0, 90, 0});
  frames(1);
  // The offset (0, -2, 5) turned by 90 degrees is (5, -2, 0), and the camera sits at its negative
  // from the origin.
  expectNear(cam.transform().position(), {-5, 2, 0});
  EXPECT_NEAR(rig::yawOf(cam.transform()), 90.0f, 1e-3f);
}

TEST_F(CameraRigs, RigsWaitForATargetAndSurviveItsDestruction) {
  SceneObject& cam = cameraAt({1, 2, 3});
  auto& f = cam.addComponent<FollowCamera>();
  auto& d = object("Dungeon").addComponent<DungeonCamera>();
  frames(2);
  expectNear(cam.transform().position(), {1, 2, 3});
  SceneObject& t = target({1, 0, 8});
  f.target = &t;
  d.target = &t;
  frames(1);
  expectNear(f.offset, {0, -2, 5});  // recorded when the target first shows up
  // With the target gone the rigs must hold their last pose and not fall back to the origin.
  world->destroy(t);
  frames(2);
  expectNear(cam.transform().position(), {1, 2, 3});
}

TEST_F(CameraRigs, DungeonCameraLagsOrSnapsAndNeverTurns) {
  // The share of the way covered in a frame is damping / 60, at most 1. So 60 covers all 6 units,
  // 120 is cut to the same, and 30 covers half, giving x = 3.
  struct Case {
    float damping;
    Vec3 after;
  };
  // One frame of 1/60 s after the target moves 6 along x.
  const Case cases[] = {{60.0f, {6, 4, -4}}, {120.0f, {6, 4, -4}}, {30.0f, {3, 4, -4}}};
  for (const Case& c : cases) {
    SceneObject& t = target({0, 0, 0});
    SceneObject& cam = cameraAt({0, 4, -4});
    auto& d = cam.addComponent<DungeonCamera>();
    d.target = &t;
    d.damping = c.damping;
    frames(1);
    t.transform().setPosition({6, 0, 0});
    t.transform().setEulerAngles({0, 120, 0});
    frames(1);
    // Here the offset points from the target to the camera, the reverse of FollowCamera.
    expectNear(d.offset, {0, 4, -4});
    expectNear(cam.transform().position(), c.after);
    world->destroy(t);
    world->destroy(cam);
    // One frame lets the destroyed objects go before the next case builds its own.
    frames(1);
  }
}

TEST_F(CameraRigs, SmoothTolvTurnsTheShortWayRound) {
  SceneObject& t = target({0, 0, 0}, 350.0f);
  SceneObject& cam = cameraAt({0, 5, -10});
  auto& s = cam.addComponent<SmoothTolv>();
  s.target = &t;
  s.rotationDamping = 1000.0f;
  s.heightDamping = 1000.0f;
  frames(1);
  // The vector from the camera to the target gives the viewing direction; 350 degrees reads as
  // -10.
  EXPECT_NEAR(rig::yawOf(cam.transform().position() * -1.0f + t.transform().position()), -10.0f, 0.05f);
  t.transform().setEulerAngles({0, 10, 0});
  s.rotationDamping = 3.0f;  // a fraction of the way: must pass through 0
  frames(1);
  const float yaw = rig::yawOf(cam.transform());
  // The short way is 20 degrees up, from -10 to 10. The long way, 340 degrees down, would fall
  // below -10 at once.
  EXPECT_GT(yaw, -10.0f);
  EXPECT_LT(yaw, 10.0f);
  EXPECT_NEAR(cam.transform().position().y, 5.0f, 1e-3f);
  // The distance is measured on the ground plane, leaving the height out.
  EXPECT_NEAR(glm::length(Vec2{cam.transform().position().x, cam.transform().position().z}), 10.0f, 1e-3f);
}

TEST_F(CameraRigs, SmoothTolvWithoutTargetStaysPut) {
  SceneObject& cam = cameraAt({3, 3, 3});
  cam.addComponent<SmoothTolv>();
  frames(3);
  expectNear(cam.transform().position(), {3, 3, 3});
}

TEST_F(CameraRigs, CopierWritesTheOtherCameraFromItsOwn) {
  SceneObject& a = object("Own");
  Camera& own = a.addComponent<Camera>();
  auto& copier = a.addComponent<cameraCopier>();
  Camera& other = object("Other").addComponent<Camera>();
  // Despite its name, CamToCopy is the camera that gets written.
  copier.CamToCopy = &other;
  own.fieldOfView = 35.0f;
  other.fieldOfView = 80.0f;
  frames(1);
  EXPECT_FLOAT_EQ(other.fieldOfView, 35.0f);
  EXPECT_FLOAT_EQ(own.fieldOfView, 35.0f);
  world->destroy(other.object());
  frames(2);  // an emptied camera is skipped
}

TEST_F(CameraRigs, CameraSwitchZoneHandsOverOnlyForThePlayer) {
  SceneObject& camA = object("CamA");
  SceneObject& camB = object("CamB");
  camB.setActive(false);
  SceneObject& zoneIn = object("ZoneIn");
  SceneObject& zoneOut = object("ZoneOut");
  zoneOut.setActive(false);
  auto& in = zoneIn.addComponent<FreeCamTriggerTolv>();
  in.CamToOFF = &camA;
  in.CamToON = &camB;
  in.TrigToOFF = &zoneIn;
  in.TrigToON = &zoneOut;
  // The callback is called directly, so no physics step is needed; Guard and Hero differ in their
  // tag.
  in.triggerEnter(body("Guard", "Enemy"));
  EXPECT_TRUE(camA.activeSelf());
  EXPECT_TRUE(zoneIn.activeSelf());
  in.triggerEnter(body("Hero", "Player"));
  EXPECT_FALSE(camA.activeSelf());
  EXPECT_TRUE(camB.activeSelf());
  EXPECT_TRUE(zoneOut.activeSelf());
  EXPECT_FALSE(zoneIn.activeSelf());
  // Its own trigger is switched off last, after any other change to it.
  in.TrigToON = &zoneIn;
  // Both trigger fields now name this zone, so it ends up off only if TrigToOFF is applied after
  // TrigToON.
  zoneIn.setActive(true);
  in.triggerEnter(body("Hero2", "Player"));
  EXPECT_FALSE(zoneIn.activeSelf());
}

TEST_F(CameraRigs, ARigCarriesTheShakeOfItsCamera) {
  SceneObject& t = target({0, 0, 0});
  SceneObject& cam = cameraAt({0, 4, -4});
  auto& d = cam.addComponent<DungeonCamera>();
  d.target = &t;
  // Keeps the rig at its exact place, so any distance measured below comes from the shake.
  d.damping = 1000.0f;
  auto& shaker = cam.addComponent<CameraShaker>();
  frames(1);
  shaker.shakeOnce(4.0f, 10.0f, 0.0f, 1.0f);
  frames(3);
  EXPECT_GT(glm::length(cam.transform().position() - Vec3{0, 4, -4}), 1e-3f);
  frames(120);  // faded out: the rig's own pose, no drift left behind
  expectNear(cam.transform().position(), {0, 4, -4});
}

TEST_F(CameraRigs, ACutsceneTakesTheCameraFromItsRigAndGivesItBack) {
  SceneObject& t = target({0, 0, 0});
  SceneObject& cam = cameraAt({0, 4, -4});
  cam.addComponent<Camera>();
  auto& d = cam.addComponent<DungeonCamera>();
  d.target = &t;
  auto& scene = object("Cutscene").addComponent<CutscenePlayer>();
  scene.cutscene = "level2_gate";
  scene.camera = &cam;
  frames(1);
  scene.play();
  // The rig is off as soon as play returns, with no frame in between.
  EXPECT_FALSE(d.isEnabled());
  seconds(scene.duration() + 0.1);
  EXPECT_FALSE(scene.isPlaying());
  EXPECT_TRUE(d.isEnabled());
}

// The switch's events raise the counters, so a test can tell a second start from a fight that goes
// on.
class CombatSwitch : public ScriptWorld {
 protected:
  CombatSwitch() {
    hero = &object("Hero");
    hero->setTag("Player");
    sw = &object("Switch").addComponent<CombatCameraSwitch>();
    sw->radius = 5.0f;
    sw->calmDelay = 1.0f;
    sw->onFightStart.addListener(sw->object(), [this](SceneObject*) { ++starts; });
    sw->onFightEnd.addListener(sw->object(), [this](SceneObject*) { ++ends; });
  }
  SceneObject& enemy(Vec3 pos) {
    SceneObject& e = object("Enemy");
    e.setTag("Enemy");
    e.transform().setPosition(pos);
    e.addComponent<CapsuleCollider>();
    // Each call replaces the pointer, so it refers to the newest enemy.
    enemyCharacter = &e.addComponent<Character>();
    return e;
  }
  SceneObject* hero = nullptr;
  CombatCameraSwitch* sw = nullptr;
  Character* enemyCharacter = nullptr;
  int starts = 0;
  int ends = 0;
};

TEST_F(CombatSwitch, AFightStartsWhenAnEnemyClosesInAndEndsAfterACalm) {
  // The hero stands at the origin, so z is the distance to compare with the radius of 5.
  SceneObject& e = enemy({0, 0, 12});
  seconds(0.5);
  EXPECT_EQ(starts, 0);
  e.transform().setPosition({0, 0, 4});
  seconds(0.1);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(sw->inFight);
  seconds(2.0);
  EXPECT_EQ(starts, 1);  // once per fight
  e.transform().setPosition({0, 0, 20});
  seconds(0.8);
  EXPECT_EQ(ends, 0);  // not yet calm
  e.transform().setPosition({0, 0, 3});
  seconds(0.1);
  e.transform().setPosition({0, 0, 20});
  // Together with the earlier 0.8 s this exceeds the delay of 1 s, so a timer that had run on
  // would end the fight here.
  seconds(0.8);
  EXPECT_EQ(ends, 0);  // the calm starts over
  seconds(0.4);
  // 0.8 + 0.4 = 1.2 s without an enemy near, longer than calmDelay.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(starts, 1);
}

TEST_F(CombatSwitch, DeadEnemiesAndOtherTagsStartNoFight) {
  // Both enemies stand inside the radius, so distance is not what keeps the fight from starting.
  enemy({0, 0, 3}).setTag("Untagged");
  SceneObject& dead = enemy({0, 0, 2});
  // Zero health is enough: isDead becomes true while the world steps.
  enemyCharacter->currentHealth = 0.0f;
  seconds(0.5);
  EXPECT_TRUE(enemyCharacter->isDead);
  EXPECT_EQ(starts, 0);
  (void)dead;
}

}  // namespace
}  // namespace sf::testing
