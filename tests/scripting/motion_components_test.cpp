/*
 * Runs small motion and colour components in a stepped world and checks what they leave on a
 * transform or a material. Each test creates its objects, sets the component's public fields,
 * advances by whole frames or by scaled seconds, then compares the result with a value worked out
 * by hand or from the world clock. Components that write to a shared material are also destroyed,
 * to check that the material gets its own colour back.
 */
#include <cmath>
#include <numbers>

#include "platform/packages/Tween.h"
#include "platform/render.h"
#include "scripting/KatanaTempLv1.h"
#include "scripting/MaterialTween.h"
#include "scripting/OffsetMove.h"
#include "scripting/RotateSphere.h"
#include "scripting/SpaceShipFloat.h"
#include "scripting/_rotate.h"
#include "scripting/baseColorManager.h"
#include "scripting/katanaRotate.h"
#include "scripting/rotate.h"
#include "scripting_fixture.h"

namespace sf::testing {
namespace {

class MotionComponents : public ScriptWorld {
 protected:
  // A shared material outside the scene, as a template asset is.
  Material& material(Color c) {
    SceneObject& asset = world->createDormant("Asset", nullptr);
    Material& m = asset.addComponent<Material>();
    m.color = c;
    return m;
  }
  static float yaw(const SceneObject& o) { return o.transform().eulerAngles().y; }
};

TEST_F(MotionComponents, SteadySpinsTurnByDegreesPerSecond) {
  SceneObject& a = object("A");
  a.addComponent<rotate>().axis = {0, 90, 0};
  SceneObject& b = object("B");
  b.addComponent<katanaRotate>().valY = -45.0f;
  seconds(1.0);
  // seconds() stops on a whole frame and may run one over. A frame at 90 degrees per second is 1.5
  // degrees, so a tolerance of 2 absorbs it.
  EXPECT_NEAR(yaw(a), 90.0f, 2.0f);
  EXPECT_NEAR(yaw(b), 315.0f, 2.0f);
}

TEST_F(MotionComponents, HeldRotateTurnsPerFrameAndPositiveWins) {
  SceneObject& prop = object("Prop");
  auto& r = prop.addComponent<_rotate>();
  r.OnPressNEG();
  frames(2);
  // Two frames at -4 degrees each give -8, which reads back as 352.
  EXPECT_NEAR(yaw(prop), 352.0f, 1e-3f);
  r.OnPress();
  frames(3);
  // The negative press is still held here. Three frames at +4 take 352 to 364, read as 4; if the
  // two presses cancelled out, the yaw would stay at 352.
  EXPECT_NEAR(yaw(prop), 4.0f, 1e-3f);
  r.OnRelease();
  r.OnReleaseNEG();
  frames(2);
  EXPECT_NEAR(yaw(prop), 4.0f, 1e-3f);
}

TEST_F(MotionComponents, HeldRotateStopsBehindAPanelAndWhenHidden) {
  SceneObject& prop = object("Prop");
  auto& r = prop.addComponent<_rotate>();
  r.OnPress();
  world->time().timeScale = 0.0f;
  // Counted in frames because seconds() waits for scaled time to pass, which a time scale of 0
  // holds still.
  frames(3);
  EXPECT_NEAR(yaw(prop), 0.0f, 1e-3f);
  world->time().timeScale = 1.0f;
  // Hiding the prop has to drop the held press. Otherwise the three frames after it is shown again
  // would turn it by 12 degrees.
  prop.setActive(false);
  prop.setActive(true);
  frames(3);
  EXPECT_FALSE(r._rotates);
  EXPECT_NEAR(yaw(prop), 0.0f, 1e-3f);
}

TEST_F(MotionComponents, OffsetMoveScrollsByTheFractionOfGameTime) {
  Material& m = material(Color{1.0f});
  m.textures.push_back({"blockIcon 3", {0, 0}, {4, 1}, Color{0.0f}});
  SceneObject& banner = object("Banner");
  banner.addComponent<MeshRenderer>().material = &m;
  auto& move = banner.addComponent<OffsetMove>();
  move.scrollSpeed = 0.5f;
  seconds(3.0);
  const double u = world->time().time * 0.5;
  // The expected offset comes from the clock, since seconds() may overshoot. At 3.0 s and speed
  // 0.5 the product is 1.5, so the offset is 0.5.
  EXPECT_NEAR(m.textures[0].offset.x, static_cast<float>(u - std::floor(u)), 1e-4f);
  world->time().time += 1.0e6;  // a long session stays in one cycle
  frames(1);
  EXPECT_GE(m.textures[0].offset.x, 0.0f);
  EXPECT_LT(m.textures[0].offset.x, 1.0f);
  EXPECT_FLOAT_EQ(m.textures[0].offset.y, 0.0f);
}

TEST_F(MotionComponents, OffsetMoveWithoutTheTextureWarnsOnce) {
  SceneObject& banner = object("Banner");
  banner.addComponent<MeshRenderer>();
  banner.addComponent<OffsetMove>();
  frames(3);
  EXPECT_EQ(logCount("blockIcon 3"), 1u);
}

TEST_F(MotionComponents, MaterialTweenPulsesAndRestoresTheSharedMaterial) {
  Material& m = material(Color{0.2f, 0.4f, 0.6f, 0.9f});
  SceneObject& pickup = object("Pickup");
  auto& t = pickup.addComponent<MaterialTween>();
  t._theMat = &m;
  t.Original = 1.0f;
  t.reduced = 0.2f;
  frames(1);
  // The pulse starts from Original, not from the material's own alpha of 0.9, and leaves the red
  // channel alone.
  EXPECT_NEAR(m.color.w, 1.0f, 0.02f);
  EXPECT_FLOAT_EQ(m.color.x, 0.2f);
  // Each leg lasts 2 s: alpha is down at reduced after the first and back at Original after the
  // second.
  seconds(2.0);
  EXPECT_NEAR(m.color.w, 0.2f, 0.02f);
  seconds(2.0);
  EXPECT_NEAR(m.color.w, 1.0f, 0.02f);
  // One more second stops partway through the next fade, so the restored 0.9 cannot be an end
  // point of the pulse.
  seconds(1.0);
  world->destroy(pickup);
  frames(2);
  EXPECT_FLOAT_EQ(m.color.w, 0.9f);  // not left half faded for the next scene
  EXPECT_FLOAT_EQ(m.color.z, 0.6f);
}

TEST_F(MotionComponents, BaseColorManagerPicksItsVariantAndRestores) {
  for (bool red : {true, false}) {
    // The starting grey of 0.5 matches neither variant in the channels checked after the destroy,
    // so a missed restore shows up.
    Material& m = material(Color{0.5f, 0.5f, 0.5f, 1.0f});
    SceneObject& o = object("Sword");
    auto& b = o.addComponent<baseColorManager>();
    b.IsRED = red;
    b.Mers5Mat = &m;
    b.normalC = {255, 255, 255, 255};
    b.redC = {255, 0, 0, 128};
    frames(1);
    // The component's colours are given in 0 to 255 and reach the material as 0 to 1, so an alpha
    // of 128 becomes about 0.502.
    const Color want = red ? Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f} : Color{1.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(m.color[i], want[i]) << red << i;
    world->destroy(o);
    frames(1);
    EXPECT_FLOAT_EQ(m.color.x, 0.5f);
    EXPECT_FLOAT_EQ(m.color.y, 0.5f);
  }
}

TEST_F(MotionComponents, KatanaPoseIsSetOnceAtStart) {
  SceneObject& parent = object("Holder");
  // The holder is moved to show that the pose is set in world space: written as a local position,
  // x would come out at 2.995.
  parent.transform().setPosition({3, 0, 0});
  SceneObject& sword = object("Sword", &parent);
  sword.addComponent<KatanaTempLv1>();
  frames(1);
  const Vec3 p = sword.transform().position();
  EXPECT_NEAR(p.x, -0.005f, 1e-5f);
  EXPECT_NEAR(p.y, 0.006f, 1e-5f);
  EXPECT_NEAR(p.z, 0.023f, 1e-5f);
  const Quat want = quatFromEuler({-12.527f, 12.598f, 3.84f});
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(sword.transform().rotation(), want)), 1.0f, 1e-5f);
  sword.transform().setPosition({1, 1, 1});
  frames(2);
  EXPECT_NEAR(sword.transform().position().x, 1.0f, 1e-5f);
}

TEST_F(MotionComponents, FloatBobsAboutItsStartAndKeepsXZ) {
  SceneObject& still = object("Still");
  still.transform().setPosition({1, 2, 3});
  // The amplitude keeps its default, which must mean no movement: at this speed the sine is far
  // from zero after 1.3 s, yet y has to stay 2.
  still.addComponent<SpaceShipFloat>().speed1 = 2.0f;
  SceneObject& bob = object("Bob");
  bob.transform().setPosition({4, 1, -2});
  auto& f = bob.addComponent<SpaceShipFloat>();
  f.amplitude = 0.5f;
  f.speed1 = std::numbers::pi_v<float>;
  seconds(1.3);
  const Vec3 s = still.transform().position();
  EXPECT_FLOAT_EQ(s.y, 2.0f);
  const double t = world->time().time;
  const Vec3 b = bob.transform().position();
  EXPECT_NEAR(b.y, 1.0f + 0.5f * static_cast<float>(std::sin(std::numbers::pi * t)), 1e-4f);
  EXPECT_FLOAT_EQ(b.x, 4.0f);
  EXPECT_FLOAT_EQ(b.z, -2.0f);
}

TEST_F(MotionComponents, SphereRollsBetweenItsEndsFromEitherSide) {
  struct Case {
    float startZ;
    bool firstForward;
  };
  // One start below the span, one above it and one inside. Outside starts must head towards the
  // span; the inside one goes forward, to larger z.
  for (const Case c : {Case{-320.0f, true}, Case{-290.0f, false}, Case{-305.0f, true}}) {
    SceneObject& ball = object("Ball");
    ball.transform().setPosition({0, 0, c.startZ});
    auto& r = ball.addComponent<RotateSphere>();
    frames(1);
    const float z1 = ball.transform().position().z;
    EXPECT_EQ(z1 > c.startZ, c.firstForward) << c.startZ;
    EXPECT_EQ(r.rightSide, c.firstForward) << c.startZ;
    // Long enough to reach the span and cross it both ways.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 60 * 50; ++i) {
      frames(1);
      // The first 25 of the 50 simulated seconds are left out, because the approach from -320 or
      // -290 would otherwise count as an end of the span.
      if (i > 60 * 25) {
        lo = std::min(lo, ball.transform().position().z);
        hi = std::max(hi, ball.transform().position().z);
      }
    }
    EXPECT_NEAR(lo, -309.79f, 0.05f) << c.startZ;
    EXPECT_NEAR(hi, -299.0f, 0.05f) << c.startZ;
    world->destroy(ball);
    frames(1);
  }
}

}  // namespace
}  // namespace sf::testing
