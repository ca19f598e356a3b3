/*
 * Drives the fixedCameraRotation component through its public calls and sliders, then compares
 * what reaches the orbiting camera, the sliders and the stored preferences. The tests follow a
 * preset from its factory values through seeding, preview, saving and reset, and check that
 * previews leave the store alone. The rest cover turning in single steps or by a held button, the
 * switch between camera modes, and a rig that has no camera. Tests that need other factory values,
 * or stored ones, set them between build() and switching the rig on; the others begin with
 * start().
 */
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "camera_fixture.h"
#include "profile/ProfileKeys.h"

namespace sf::testing {
namespace {

// gtest builds a new fixture object for each test, so one test's camera turns do not carry into
// the next. The empty subclass only gives these tests their own suite name.
class FixedCameraRotation : public CameraRig {};

TEST_F(FixedCameraRotation, FirstStartSeedsTheFactoryPresetsOnce) {
  fixedCameraRotation& f = start();
  EXPECT_EQ(prefs().getInt(keys::CameraSettingInitiated), 1);
  const std::pair<const char*, float> seeded[] = {
      {keys::DefaultAngleY, 0.0f},       {keys::DefaultHeight, 3.0f},
      {keys::DefaultDistance, 5.0f},     {keys::DefaultAngleCombatY, 4.0f},
      {keys::DefaultHeightCombat, 5.0f}, {keys::DefaultDistanceCombat, 8.0f}};
  for (auto [key, value] : seeded) EXPECT_FLOAT_EQ(prefs().getFloat(key), value) << key;
  // The horizontal angle has no stored counterpart even after seeding, which is why later starts
  // turn the camera to 0.
  EXPECT_FALSE(prefs().hasKey(keys::DefaultAngleX));
  EXPECT_FLOAT_EQ(orbit.height, 3.0f);
  EXPECT_FLOAT_EQ(orbit.distance, 5.0f);
  EXPECT_FLOAT_EQ(orbit.verticalAngle, 0.0f);
  (void)f;
}

// Each of these reaches the profile file in one commit: a game killed in
// between never leaves the seeded mark without its presets, nor half a preset.
TEST_F(FixedCameraRotation, SeedingAndEachSaveAreOneCommit) {
  // The process id keeps test processes running side by side out of each other's store. The
  // directory is also cleared first: a leftover store would already hold the seeded mark, and the
  // first start would then have nothing to seed.
  const auto dir = std::filesystem::temp_directory_path() / ("sf-camera-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(prefs().open(dir));
  int commits = 0;
  // The observer is told of more than one point in a commit, so only After is counted; the
  // comparison adds 1 or 0.
  prefs().setCommitObserver([&](Prefs::CommitPoint at) { commits += at == Prefs::CommitPoint::After; });
  fixedCameraRotation& f = start();
  EXPECT_EQ(commits, 1);
  const std::pair<const char*, std::function<void()>> saves[] = {
      {"navigation 2",
       [&] {
         f.changeHeightSlider->setValue(4.0f);
         f.setttingPanelNavigation(2);
       }},
      {"navigation 6",
       [&] {
         f.changeCombatHeightSlider->setValue(6.0f);
         f.setttingPanelNavigation(6);
       }},
      {"normal factory values", [&] { f.defaultNormalSettings(); }},
      {"combat factory values", [&] { f.defaultCombatSettings(); }}};
  for (const auto& [what, save] : saves) {
    // Resetting before each save judges it alone. Moving the slider happens inside the save, so a
    // commit made by the slider itself would push the count to 2.
    commits = 0;
    save();
    EXPECT_EQ(commits, 1) << what;
  }
  // The observer refers to the local counter, so it is removed before that goes out of scope. The
  // store is closed before its directory is deleted.
  prefs().setCommitObserver(nullptr);
  prefs().close();
  std::filesystem::remove_all(dir);
}

TEST_F(FixedCameraRotation, FirstStartTurnsToTheFactoryAngleButDoesNotStoreIt) {
  // build() leaves the rig switched off, so the factory values can still be changed before the
  // component starts.
  fixedCameraRotation& f = build();
  f.defaultAngle = {45.0f, 8.0f};
  rigObj->setActive(true);
  frames(1);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 45.0f);
  EXPECT_FLOAT_EQ(f.changeRotationxSlider->value, 45.0f);
  EXPECT_FLOAT_EQ(orbit.verticalAngle, 8.0f);
  EXPECT_FALSE(prefs().hasKey(keys::DefaultAngleX));
}

TEST_F(FixedCameraRotation, LaterStartsApplyTheStoredNormalPreset) {
  // With the mark already at 1 the start must take the stored values and not seed over them.
  prefs().setInt(keys::CameraSettingInitiated, 1);
  prefs().setFloat(keys::DefaultAngleY, 12.0f);
  prefs().setFloat(keys::DefaultHeight, 2.5f);
  prefs().setFloat(keys::DefaultDistance, 7.0f);
  orbit.horizontalAngle = 140.0f;
  fixedCameraRotation& f = build();
  f.defaultAngle = {90.0f, 30.0f};  // factory values no longer matter
  f.defaultHeight = 9.0f;
  rigObj->setActive(true);
  frames(1);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 0.0f);  // "defaultAngle.x" is never stored
  EXPECT_FLOAT_EQ(orbit.verticalAngle, 12.0f);
  EXPECT_FLOAT_EQ(orbit.height, 2.5f);
  EXPECT_FLOAT_EQ(orbit.distance, 7.0f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultHeight), 2.5f);
}

// A step is 90 degrees and the result is brought into 0 up to but not including 360, whatever the
// starting angle: 45 - 90 = -45 becomes 315, and 725 + 90 = 815 becomes 95.
TEST_F(FixedCameraRotation, StepsWrapAroundTheCircle) {
  struct Case {
    float from;
    bool right;
    float to;
  };
  const Case cases[] = {{0, true, 90},   {270, true, 0}, {300, true, 30}, {45, false, 315},
                        {0, false, 270}, {90, false, 0}, {-30, true, 60}, {725, true, 95}};
  fixedCameraRotation& f = start();
  for (const Case& c : cases) {
    // The angle is written straight to the camera, so a step that started from cameraLastValue
    // would miss it and give a different result.
    orbit.horizontalAngle = c.from;
    c.right ? f.snapCameraRight() : f.snapCameraLeft();
    EXPECT_FLOAT_EQ(orbit.horizontalAngle, c.to) << c.from << (c.right ? " right" : " left");
    EXPECT_FLOAT_EQ(f.cameraLastValue, c.to);
    EXPECT_FLOAT_EQ(f.changeRotationxSlider->value, c.to);
  }
}

TEST_F(FixedCameraRotation, StepTurnsFromWhereTheCameraIsAfterTheSettingsClose) {
  fixedCameraRotation& f = start();
  f.snapCameraRight();
  f.snapCameraRight();
  ASSERT_FLOAT_EQ(orbit.horizontalAngle, 180.0f);
  f.setttingPanelNavigation(4);
  f.setttingPanelNavigation(3);  // back to the normal preset's angle, 0
  EXPECT_FLOAT_EQ(f.cameraLastValue, 0.0f);
  // Closing put the camera at 0, so the step gives 90; starting from the earlier 180 would give
  // 270.
  f.snapCameraRight();
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 90.0f);
  // The horizontal slider counts as a write too.
  f.changeRotationxSlider->setValue(200.0f);
  EXPECT_FLOAT_EQ(f.cameraLastValue, 200.0f);
  f.snapCameraLeft();
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 110.0f);
}

// Two frames to the right from 357 give 361, which wraps to 1; two to the left from 1 give -3,
// which wraps to 357.
TEST_F(FixedCameraRotation, HoldTurnsTwoDegreesAFrameAcrossZero) {
  fixedCameraRotation& f = start();
  orbit.horizontalAngle = 357.0f;
  f.startSnappingFunc(1);
  frames(2);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 1.0f);
  f.stopSnappingFunc();
  frames(3);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 1.0f);
  f.startSnappingFunc(2);  // anything but 1 turns left
  EXPECT_FALSE(f.rightSnap);
  frames(2);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 357.0f);
  EXPECT_FLOAT_EQ(f.cameraLastValue, 357.0f);
}

TEST_F(FixedCameraRotation, HoldStandsStillWhileTimeIsStoppedAndEndsWithItsControls) {
  fixedCameraRotation& f = start();
  f.startSnappingFunc(1);
  world->time().timeScale = 0.0f;
  frames(5);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 0.0f);
  // Stopped time pauses the turn but does not release the button, so turning goes on by itself
  // once time runs again.
  EXPECT_TRUE(f.startSnapping);
  world->time().timeScale = 1.0f;
  frames(1);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 2.0f);
  hud->setActive(false);  // the manual controls hidden with the button held
  frames(3);
  EXPECT_FALSE(f.startSnapping);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 2.0f);

  // Switched off while held: back on, it does not turn by itself.
  hud->setActive(true);
  f.startSnappingFunc(1);
  // No frame runs between off and on, so the hold has to end with the switch itself; a check made
  // each frame would see nothing changed.
  rigObj->setActive(false);
  rigObj->setActive(true);
  frames(3);
  EXPECT_FALSE(f.startSnapping);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 2.0f);
}

// The codes used here: 4 opens the settings, 1 and 0 preview the combat and normal presets, 5 goes
// back without saving, 6 and 2 save combat and normal, and 3 closes everything.
TEST_F(FixedCameraRotation, NavigationPreviewsSavesAndLeavesWithoutSaving) {
  fixedCameraRotation& f = start();
  f.setttingPanelNavigation(4);
  EXPECT_TRUE(f.cameraSettingsPanel->activeSelf());
  EXPECT_FALSE(f.changeRotationxSlider->object().activeSelf());

  // Combat preview, moved sliders, back without saving: the store keeps its values.
  orbit.horizontalAngle = 90.0f;
  f.setttingPanelNavigation(1);
  EXPECT_TRUE(f.combatModeSettingPanel->activeSelf());
  EXPECT_FALSE(f.cameraSettingsPanel->activeSelf());
  EXPECT_FLOAT_EQ(orbit.distance, 8.0f);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 90.0f);  // combat keeps the angle
  f.changeCombatDistanceSlider->setValue(11.0f);
  f.changeCombatHeightSlider->setValue(6.5f);
  EXPECT_FLOAT_EQ(orbit.distance, 11.0f);
  f.setttingPanelNavigation(5);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultDistanceCombat), 8.0f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultHeightCombat), 5.0f);
  EXPECT_FLOAT_EQ(orbit.distance, 11.0f);  // the preview stays on the camera
  EXPECT_TRUE(f.cameraSettingsPanel->activeSelf());
  EXPECT_FALSE(f.combatModeSettingPanel->activeSelf());

  // Again, and saved.
  f.setttingPanelNavigation(1);
  EXPECT_FLOAT_EQ(f.changeCombatDistanceSlider->value, 8.0f);  // sliders reloaded from the store
  f.changeCombatDistanceSlider->setValue(12.0f);
  f.changeCombatRotationySlider->setValue(20.0f);
  f.setttingPanelNavigation(6);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultDistanceCombat), 12.0f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultAngleCombatY), 20.0f);
  // The height slider stood at 6.5 in the abandoned preview. Opening the panel again reloaded it
  // to 5, so this save cannot bring the dropped value back.
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultHeightCombat), 5.0f);

  // Normal preset previewed on 0, from the combat values and a turned camera;
  // saved on 2.
  orbit.horizontalAngle = 90.0f;
  f.setttingPanelNavigation(0);
  EXPECT_TRUE(f.normalModeSettingPanel->activeSelf());
  EXPECT_FLOAT_EQ(orbit.distance, 5.0f);
  EXPECT_FLOAT_EQ(orbit.verticalAngle, 0.0f);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 0.0f);
  f.changeHeightSlider->setValue(4.0f);
  f.setttingPanelNavigation(2);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultHeight), 4.0f);

  // Closing: all panels off, the normal preset back, the horizontal slider shown again.
  f.activateCombatMode();
  f.setttingPanelNavigation(3);
  EXPECT_FALSE(f.cameraSettingsPanel->activeSelf());
  // The combat preset stores a height of 5, so 4 can only come from the normal preset saved above.
  EXPECT_FLOAT_EQ(orbit.height, 4.0f);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 0.0f);
  EXPECT_TRUE(f.changeRotationxSlider->object().activeSelf());
}

TEST_F(FixedCameraRotation, UnknownNavigationChangesNothing) {
  fixedCameraRotation& f = start();
  f.setttingPanelNavigation(4);
  // 6 matches neither stored distance, 5 or 8, so applying either preset by mistake would show.
  orbit.distance = 6.0f;
  for (int val : {7, -1, 100}) {
    f.setttingPanelNavigation(val);
    EXPECT_TRUE(f.cameraSettingsPanel->activeSelf()) << val;
    EXPECT_FALSE(f.normalModeSettingPanel->activeSelf()) << val;
    EXPECT_FLOAT_EQ(orbit.distance, 6.0f) << val;
  }
}

TEST_F(FixedCameraRotation, SavingWithoutASliderKeepsItsStoredValue) {
  fixedCameraRotation& f = start();
  // A missing slider has no value to save, so its key must be skipped while the other sliders are
  // still written.
  f.changeCombatHeightSlider = nullptr;
  f.setttingPanelNavigation(1);
  f.changeCombatDistanceSlider->setValue(10.0f);
  f.setttingPanelNavigation(6);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultDistanceCombat), 10.0f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultHeightCombat), 5.0f);
}

TEST_F(FixedCameraRotation, FactoryResetsStoreAndApply) {
  fixedCameraRotation& f = start();
  f.defaultAngleCombat = {45.0f, 10.0f};
  prefs().setFloat(keys::DefaultDistanceCombat, 13.0f);
  f.defaultCombatSettings();
  // Unlike the combat preview, which keeps the horizontal angle, the combat factory reset applies
  // it.
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 45.0f);
  EXPECT_FLOAT_EQ(orbit.verticalAngle, 10.0f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultDistanceCombat), 8.0f);
  EXPECT_FLOAT_EQ(f.changeCombatDistanceSlider->value, 8.0f);
  prefs().setFloat(keys::DefaultHeight, 9.0f);
  f.defaultNormalSettings();
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultHeight), 3.0f);
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 0.0f);
  EXPECT_FLOAT_EQ(f.cameraLastValue, 0.0f);
}

TEST_F(FixedCameraRotation, CameraModesSwitchTheirSetUpsAndControls) {
  fixedCameraRotation& f = start();
  f.cameraModeSelectionPanel->setActive(true);
  f.autoCameraActivation();
  EXPECT_TRUE(f.autoCamera->activeSelf());
  EXPECT_FALSE(f.manualCamera->activeSelf());
  EXPECT_FALSE(f.manualCameraUIElements->activeSelf());
  EXPECT_FALSE(f.cameraModeSelectionPanel->activeSelf());
  // Each choice closes the selection panel, so it is opened again to show that the second one does
  // so too.
  f.cameraModeSelectionPanel->setActive(true);
  f.manualCameraActivation();
  EXPECT_FALSE(f.autoCamera->activeSelf());
  EXPECT_TRUE(f.manualCamera->activeSelf());
  EXPECT_TRUE(f.manualCameraUIElements->activeSelf());
  EXPECT_FALSE(f.cameraModeSelectionPanel->activeSelf());
}

TEST_F(FixedCameraRotation, WithoutACameraItLogsOnceAndKeepsThePresets) {
  fixedCameraRotation& f = build();
  // The camera is removed before the rig is switched on, so the start, the step and the preview
  // all run without it and together may log only one error.
  f.tpCamera = nullptr;
  rigObj->setActive(true);
  frames(1);
  f.snapCameraRight();
  f.setttingPanelNavigation(1);
  EXPECT_EQ(logCount("no tpCamera"), 1u);
  // The step is still counted without a camera, from 0 to 90.
  EXPECT_FLOAT_EQ(f.cameraLastValue, 90.0f);
  EXPECT_FLOAT_EQ(prefs().getFloat(keys::DefaultHeightCombat), 5.0f);
}

}  // namespace
}  // namespace sf::testing
