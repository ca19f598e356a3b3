#include "camera/ManualCameraControls.h"
#include "camera_fixture.h"
#include "platform/packages/CutscenePlayer.h"
#include "platform/render.h"

namespace sf::testing {
namespace {

// The manual camera's turn controls, as the level wires them: a held turn
// button inside the group, a rig camera seen through instead when it is on.
class ManualControls : public CameraRig {
 protected:
  ManualControls() {
    camObj.addComponent<Camera>().depth = 0;
    fixedCameraRotation& f = start();
    group = &object("Turn", hud);
    turn = &object("TurnRight", group).addComponent<Button>();
    turn->onPress.addCall(call(*rigObj, "fixedCameraRotation", "startSnappingFunc"));
    turn->onRelease.addCall(call(*rigObj, "fixedCameraRotation", "stopSnappingFunc"));
    rigCam = &object("RigCamera");
    rigCam->setActive(false);
    rigCam->addComponent<Camera>().depth = 2;
    auto& m = hud->addComponent<ManualCameraControls>();
    m.cameraRotation = &f;
    m.controls = group;
    rotation = &f;
    frames(1);
  }
  SceneObject* group = nullptr;
  Button* turn = nullptr;
  SceneObject* rigCam = nullptr;
  fixedCameraRotation* rotation = nullptr;
};

TEST_F(ManualControls, ShownOnlyWhileTheTurnedCameraHasTheView) {
  EXPECT_TRUE(group->activeSelf());
  turn->press();
  frames(2);
  EXPECT_TRUE(rotation->startSnapping);

  // A rig's higher camera takes the view: the controls go and let go.
  rigCam->setActive(true);
  frames(1);
  EXPECT_FALSE(group->activeSelf());
  EXPECT_FALSE(rotation->startSnapping);
  const float angle = orbit.horizontalAngle;
  frames(5);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, angle);

  rigCam->setActive(false);
  frames(1);
  EXPECT_TRUE(group->activeSelf());

  // The turned camera switched off by a zone.
  camObj.setActive(false);
  frames(1);
  EXPECT_FALSE(group->activeSelf());
  camObj.setActive(true);
  frames(1);
  EXPECT_TRUE(group->activeSelf());
}

TEST_F(ManualControls, ChoosingTheManualCameraUnderARigKeepsThemHidden) {
  rotation->autoCameraActivation();
  rigCam->setActive(true);
  frames(1);
  rotation->manualCameraActivation();
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_FALSE(group->activeSelf());  // at once, not a frame later
}

TEST_F(ManualControls, ACutsceneOnTheCameraHidesThemUntilItEnds) {
  auto& scene = object("Cutscene").addComponent<CutscenePlayer>();
  scene.cutscene = "level2_gate";
  scene.camera = &camObj;
  frames(1);
  scene.play();
  frames(1);
  EXPECT_FALSE(group->activeSelf());
  seconds(scene.duration() + 0.1);
  EXPECT_TRUE(group->activeSelf());
}

}  // namespace
}  // namespace sf::testing
