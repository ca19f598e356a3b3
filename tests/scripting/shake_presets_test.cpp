/*
 * Checks how camera shake presets reach a shaker. A preset can be fired directly with ShakeCamera,
 * or through CamShaker::ShakeCam, which takes the object that carries the preset. Either way the
 * result is read from the CameraShaker, as its last request and its count of active shakes.
 */
#include "platform/packages/CameraShaker.h"
#include "platform/render.h"
#include "scripting/CamShaker.h"
#include "scripting/CameraShakerSO.h"
#include "scripting_fixture.h"

namespace sf::testing {
namespace {

class ShakePresets : public ScriptWorld {
 protected:
  // The values passed in differ from one another, so two swapped arguments would show in
  // expectRequest.
  CameraShakerSO& preset(const char* name, float mg, float ro, float in, float out) {
    auto& p = object(name).addComponent<CameraShakerSO>();
    p.shakeMG = mg;
    p.ShakeRo = ro;
    p.ShakeTimeIN = in;
    p.ShakeTimeOUT = out;
    return p;
  }
  static void expectRequest(const CameraShaker& s, float mg, float ro, float in, float out) {
    const CameraShaker::Request& r = s.lastRequest();
    EXPECT_FLOAT_EQ(r.magnitude, mg);
    EXPECT_FLOAT_EQ(r.roughness, ro);
    EXPECT_FLOAT_EQ(r.fadeIn, in);
    EXPECT_FLOAT_EQ(r.fadeOut, out);
  }
};

TEST_F(ShakePresets, BothOperationsPassTheFourValuesInOrder) {
  // This object has a shaker but no Camera component, and must still receive the request.
  auto& shaker = object("Camera").addComponent<CameraShaker>();
  CameraShakerSO& heavy = preset("Heavy", 3.0f, 12.0f, 0.1f, 0.6f);
  heavy.ShakeCamera();
  expectRequest(shaker, 3.0f, 12.0f, 0.1f, 0.6f);
  CameraShakerSO& light = preset("Light", 1.0f, 4.0f, 0.05f, 0.3f);
  auto& cam = object("Events").addComponent<CamShaker>();
  cam.ShakeCam(&light.object());
  expectRequest(shaker, 1.0f, 4.0f, 0.05f, 0.3f);
  EXPECT_EQ(shaker.activeShakes, 2);  // a new shake does not end the running one
}

TEST_F(ShakePresets, TheShakeGoesToTheCameraInView) {
  auto camera = [&](const char* name, int depth) -> CameraShaker& {
    SceneObject& o = object(name);
    o.addComponent<Camera>().depth = depth;
    return o.addComponent<CameraShaker>();
  };
  // With both active, depth 2 wins over depth 0, although the player's camera was created first.
  CameraShaker& player = camera("Player", 0);
  CameraShaker& rig = camera("Rig", 2);
  CameraShakerSO& p = preset("Heavy", 3.0f, 12.0f, 0.1f, 0.6f);
  p.ShakeCamera();
  EXPECT_EQ(rig.activeShakes, 1);
  EXPECT_EQ(player.activeShakes, 0);
  // With the rig hidden, the next shake must fall to the remaining camera.
  rig.object().setActive(false);
  p.ShakeCamera();
  EXPECT_EQ(player.activeShakes, 1);
}

TEST_F(ShakePresets, MissingPresetOrShakerDoesNothingAndLogsOnce) {
  auto& cam = object("Events").addComponent<CamShaker>();
  cam.ShakeCam(nullptr);
  cam.ShakeCam(&object("NotAPreset"));
  EXPECT_EQ(logCount("without a shake preset"), 1u);

  CameraShakerSO& p = preset("Heavy", 3.0f, 12.0f, 0.1f, 0.6f);
  cam.ShakeCam(&p.object());
  p.ShakeCamera();
  // No shaker exists in this test. Both routes fail with the same message, which is logged once
  // for the two calls.
  EXPECT_EQ(logCount("has no shaker"), 1u);
}

}  // namespace
}  // namespace sf::testing
