/*
 * Applies the camera settings screen to a live OrbitCamera and keeps two presets, normal and
 * combat, in the prefs. Slider handlers write straight to the camera, so a dragged value is only a
 * preview until setttingPanelNavigation saves it. Loading goes the other way: activating a mode
 * copies stored values to the camera, and the initialize functions copy them to the sliders. Snap
 * steps and held turns both go through turnBy, with update() advancing a held turn while
 * startSnapping is set. The first start seeds the store from the default fields, and later starts
 * read it.
 */
#include "camera/fixedCameraRotation.h"

#include <array>
#include <cmath>

#include "platform/packages/OrbitCamera.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"

namespace sf {

namespace {
constexpr float kStep = 90.0f;
constexpr float kHoldStep = 2.0f;  // per frame

// Sliders are optional in a scene, so an unset one is skipped rather than treated as an error.
void setSlider(const Ref<Slider>& s, float v) {
  if (s) s->setValue(v);
}

float sliderValue(const Ref<Slider>& s, float fallback) { return s ? s->value : fallback; }

// A preset's stored keys and its sliders, in the order vertical angle, height, distance.
using Keys = std::array<const char*, 3>;
using Values = std::array<float, 3>;
// Keys, Values and the slider lists are matched by index alone. Changing the order in one of them
// would silently swap, say, height and distance. The horizontal angle is not part of a preset.
constexpr Keys kNormalKeys{keys::DefaultAngleY, keys::DefaultHeight, keys::DefaultDistance};
constexpr Keys kCombatKeys{keys::DefaultAngleCombatY, keys::DefaultHeightCombat, keys::DefaultDistanceCombat};

void store(Prefs& prefs, const Keys& k, const Values& v) {
  auto tx = prefs.transaction();  // a preset is saved whole
  for (std::size_t i = 0; i < k.size(); ++i) prefs.setFloat(k[i], v[i]);
}

Values stored(const Prefs& prefs, const Keys& k) {
  return {prefs.getFloat(k[0]), prefs.getFloat(k[1]), prefs.getFloat(k[2])};
}

// Takes pointers to the Refs because a std::array cannot hold references.
void fillSliders(const Prefs& prefs, const Keys& k, const std::array<const Ref<Slider>*, 3>& sliders) {
  const Values v = stored(prefs, k);
  for (std::size_t i = 0; i < k.size(); ++i) setSlider(*sliders[i], v[i]);
}

// A slider the scene left out keeps what the store holds.
void saveSliders(Prefs& prefs, const Keys& k, const std::array<const Ref<Slider>*, 3>& sliders) {
  // Reading the stored values first gives each slider its fallback, and lets the whole preset be
  // written back in one transaction.
  Values v = stored(prefs, k);
  for (std::size_t i = 0; i < k.size(); ++i) v[i] = sliderValue(*sliders[i], v[i]);
  store(prefs, k, v);
}
}  // namespace

// fmod keeps the sign of its input, so -90 stays -90 and becomes 270 after the addition. A tiny
// negative such as -0.000001 rounds to exactly 360 in float when 360 is added; the last line turns
// that into 0 so the result stays below 360.
float fixedCameraRotation::wrapAngle(float degrees) {
  float v = std::fmod(degrees, 360.0f);
  if (v < 0.0f) v += 360.0f;
  return v >= 360.0f ? 0.0f : v;
}

// Callers must still check for null. The error is logged once per component, because handlers can
// ask again on every slider move.
OrbitCamera* fixedCameraRotation::camera() {
  OrbitCamera* cam = tpCamera.get();
  if (!cam && !missingCameraLogged_) {
    missingCameraLogged_ = true;
    warn("no tpCamera to turn", Log::Level::Error);
  }
  return cam;
}

// Takes the angle as given, without wrapping; turnBy wraps before calling. The record and the
// slider are updated even with no camera, so turning still has an angle to continue from.
void fixedCameraRotation::setHorizontal(float degrees) {
  if (OrbitCamera* cam = camera()) cam->horizontalAngle = degrees;
  cameraLastValue = degrees;
  setSlider(changeRotationxSlider, degrees);
}

void fixedCameraRotation::setPitchHeightDistance(float pitch, float height, float distance) {
  if (OrbitCamera* cam = camera()) {
    cam->verticalAngle = pitch;
    cam->height = height;
    cam->distance = distance;
  }
}

// Reads tpCamera directly, so a missing camera is not logged here. The fallback may be unwrapped,
// which is harmless to turnBy because it wraps the sum.
float fixedCameraRotation::currentHorizontal() {
  OrbitCamera* cam = tpCamera.get();
  return cam ? wrapAngle(cam->horizontalAngle) : cameraLastValue;
}

// From 350 a right step gives 440, wrapped to 80; from 0 a held left turn gives -2, wrapped to
// 358.
void fixedCameraRotation::turnBy(float degrees) { setHorizontal(wrapAngle(currentHorizontal() + degrees)); }

void fixedCameraRotation::started() {
  Prefs& prefs = world().prefs();
  if (prefs.hasKey(keys::CameraSettingInitiated)) {
    activateNomralMode();
    return;
  }
  // The mark and the presets reach the file together: a mark without them
  // would put the camera at distance 0 on every later start.
  auto tx = prefs.transaction();
  prefs.setInt(keys::CameraSettingInitiated, 1);
  // The camera gets the normal defaults directly; the combat ones below are only stored until that
  // mode is activated.
  setHorizontal(defaultAngle.x);
  setPitchHeightDistance(defaultAngle.y, defaultHeight, defaultDistance);
  store(prefs, kNormalKeys, {defaultAngle.y, defaultHeight, defaultDistance});
  store(prefs, kCombatKeys, {defaultAngleCombat.y, defaultHeightCombat, defaultDistanceCombat});
}

void fixedCameraRotation::update() {
  if (!startSnapping) return;
  // Controls hidden (auto camera, a panel) can no longer be let go of.
  if (manualCameraUIElements && !manualCameraUIElements->activeInHierarchy()) {
    // Tested before the pause check, so a hold is also dropped when the controls are hidden while
    // time is stopped.
    stopSnappingFunc();
    return;
  }
  // A pause suspends the turn but keeps the hold: it goes on once time runs again, unless it was
  // released meanwhile.
  if (world().time().timeScale <= 0.0f) return;
  // The step is per update and not scaled by elapsed time: at 60 updates a second it makes 120
  // degrees a second, a full turn in 3 seconds.
  turnBy(rightSnap ? kHoldStep : -kHoldStep);
}

// Without this a hold would survive the switch-off and resume turning once the component is
// enabled again.
void fixedCameraRotation::disabled() { stopSnappingFunc(); }

// Does not go through setHorizontal, since the slider is the source here and need not be written
// back.
void fixedCameraRotation::changeRotationx() {
  if (!changeRotationxSlider) return;
  const float v = changeRotationxSlider->value;
  if (OrbitCamera* cam = camera()) cam->horizontalAngle = v;
  cameraLastValue = v;
}

// Like the handlers below, changes only the live camera and leaves the prefs alone.
void fixedCameraRotation::changeRotationy() {
  if (OrbitCamera* cam = camera(); cam && changeRotationySlider)
    cam->verticalAngle = changeRotationySlider->value;
}

void fixedCameraRotation::changeHeight() {
  if (OrbitCamera* cam = camera(); cam && changeHeightSlider) cam->height = changeHeightSlider->value;
}

void fixedCameraRotation::changeDistance() {
  if (OrbitCamera* cam = camera(); cam && changeDistanceSlider) cam->distance = changeDistanceSlider->value;
}

// The combat sliders write the same camera fields as the normal ones; the camera holds one live
// state, so whichever wrote last is what shows.
void fixedCameraRotation::changeCombatRotationy() {
  if (OrbitCamera* cam = camera(); cam && changeCombatRotationySlider)
    cam->verticalAngle = changeCombatRotationySlider->value;
}

void fixedCameraRotation::changeCombatHeight() {
  if (OrbitCamera* cam = camera(); cam && changeCombatHeightSlider)
    cam->height = changeCombatHeightSlider->value;
}

void fixedCameraRotation::changeCombatDistance() {
  if (OrbitCamera* cam = camera(); cam && changeCombatDistanceSlider)
    cam->distance = changeCombatDistanceSlider->value;
}

void fixedCameraRotation::activateNomralMode() {
  setHorizontal(world().prefs().getFloat(keys::DefaultAngleX));
  const Values v = stored(world().prefs(), kNormalKeys);
  setPitchHeightDistance(v[0], v[1], v[2]);
}

// Leaves the horizontal angle alone, so the view keeps its heading, unlike activateNomralMode,
// which reloads it.
void fixedCameraRotation::activateCombatMode() {
  const Values v = stored(world().prefs(), kCombatKeys);
  setPitchHeightDistance(v[0], v[1], v[2]);
}

void fixedCameraRotation::initializeNormalCameraSliders() {
  fillSliders(world().prefs(), kNormalKeys,
              {&changeRotationySlider, &changeHeightSlider, &changeDistanceSlider});
}

void fixedCameraRotation::initializeCombatCameraSliders() {
  fillSliders(world().prefs(), kCombatKeys,
              {&changeCombatRotationySlider, &changeCombatHeightSlider, &changeCombatDistanceSlider});
}

// The store must be written before the sliders are filled, because they are filled from the store
// and would otherwise show the old preset.
void fixedCameraRotation::defaultNormalSettings() {
  setHorizontal(defaultAngle.x);
  setPitchHeightDistance(defaultAngle.y, defaultHeight, defaultDistance);
  store(world().prefs(), kNormalKeys, {defaultAngle.y, defaultHeight, defaultDistance});
  initializeNormalCameraSliders();
}

// With the header's defaults this gives vertical angle 4, height 5 and distance 8, at horizontal
// angle 0.
void fixedCameraRotation::defaultCombatSettings() {
  setHorizontal(defaultAngleCombat.x);
  setPitchHeightDistance(defaultAngleCombat.y, defaultHeightCombat, defaultDistanceCombat);
  store(world().prefs(), kCombatKeys, {defaultAngleCombat.y, defaultHeightCombat, defaultDistanceCombat});
  initializeCombatCameraSliders();
}

// 0 and 1 open the normal or combat panel, 2 and 6 save that panel and go back, 5 goes back
// without saving, 4 opens the settings and 3 closes them. Other values do nothing.
void fixedCameraRotation::setttingPanelNavigation(int val) {
  switch (val) {
    case 0:
      setActive(normalModeSettingPanel, true);
      setActive(cameraSettingsPanel, false);
      // Sliders and camera both load the stored preset, so the panel opens showing what the view
      // shows.
      initializeNormalCameraSliders();
      activateNomralMode();
      break;
    case 1:
      setActive(combatModeSettingPanel, true);
      setActive(cameraSettingsPanel, false);
      initializeCombatCameraSliders();
      activateCombatMode();
      break;
    case 2:
      setActive(normalModeSettingPanel, false);
      setActive(combatModeSettingPanel, false);
      setActive(cameraSettingsPanel, true);
      saveSliders(world().prefs(), kNormalKeys,
                  {&changeRotationySlider, &changeHeightSlider, &changeDistanceSlider});
      break;
    case 3:
      setActive(normalModeSettingPanel, false);
      setActive(combatModeSettingPanel, false);
      setActive(cameraSettingsPanel, false);
      // The horizontal slider that navigation 4 hid comes back with the view.
      if (changeRotationxSlider) changeRotationxSlider->object().setActive(true);
      // Reloads the normal preset from the store, which drops unsaved previews and leaves the
      // combat view if that panel was used last.
      activateNomralMode();
      break;
    case 4:
      setActive(cameraSettingsPanel, true);
      if (changeRotationxSlider) changeRotationxSlider->object().setActive(false);
      break;
    case 5:
      // The camera keeps its previewed values here; the stored preset stays as it was.
      setActive(normalModeSettingPanel, false);
      setActive(combatModeSettingPanel, false);
      setActive(cameraSettingsPanel, true);
      break;
    case 6:
      setActive(normalModeSettingPanel, false);
      setActive(combatModeSettingPanel, false);
      setActive(cameraSettingsPanel, true);
      saveSliders(world().prefs(), kCombatKeys,
                  {&changeCombatRotationySlider, &changeCombatHeightSlider, &changeCombatDistanceSlider});
      break;
    default:
      break;
  }
}

void fixedCameraRotation::snapCameraRight() { turnBy(kStep); }

void fixedCameraRotation::snapCameraLeft() { turnBy(-kStep); }

// Only sets the flags; the first turn comes with the next update(). 1 turns right, and any other
// value turns left.
void fixedCameraRotation::startSnappingFunc(int val) {
  startSnapping = true;
  rightSnap = val == 1;
}

void fixedCameraRotation::stopSnappingFunc() {
  startSnapping = false;
  rightSnap = false;
}

// Hiding the controls also ends a held turn, since update() lets go once it finds them inactive.
void fixedCameraRotation::autoCameraActivation() {
  setActive(autoCamera, true);
  setActive(manualCamera, false);
  // The manual controls go with the manual camera.
  setActive(manualCameraUIElements, false);
  setActive(cameraModeSelectionPanel, false);
}

void fixedCameraRotation::manualCameraActivation() {
  setActive(autoCamera, false);
  setActive(manualCamera, true);
  setActive(manualCameraUIElements, true);
  setActive(cameraModeSelectionPanel, false);
}

// The strings repeat the members' spelling exactly, odd ones such as "activateNomralMode"
// included; renaming a member does not rename its string.
void fixedCameraRotation::reflect(ClassBuilder<fixedCameraRotation>& c) {
  using F = fixedCameraRotation;
  c.field("tpCamera", &F::tpCamera)
      .field("defaultAngle", &F::defaultAngle)
      .field("defaultHeight", &F::defaultHeight)
      .field("defaultDistance", &F::defaultDistance)
      .field("defaultAngleCombat", &F::defaultAngleCombat)
      .field("defaultHeightCombat", &F::defaultHeightCombat)
      .field("defaultDistanceCombat", &F::defaultDistanceCombat)
      .field("changeRotationxSlider", &F::changeRotationxSlider)
      .field("changeRotationySlider", &F::changeRotationySlider)
      .field("changeHeightSlider", &F::changeHeightSlider)
      .field("changeDistanceSlider", &F::changeDistanceSlider)
      .field("changeCombatRotationySlider", &F::changeCombatRotationySlider)
      .field("changeCombatHeightSlider", &F::changeCombatHeightSlider)
      .field("changeCombatDistanceSlider", &F::changeCombatDistanceSlider)
      .field("cameraSettingsPanel", &F::cameraSettingsPanel)
      .field("normalModeSettingPanel", &F::normalModeSettingPanel)
      .field("combatModeSettingPanel", &F::combatModeSettingPanel)
      .field("cameraModeSelectionPanel", &F::cameraModeSelectionPanel)
      .field("autoCamera", &F::autoCamera)
      .field("manualCamera", &F::manualCamera)
      .field("manualCameraUIElements", &F::manualCameraUIElements)
      .field("cameraLastValue", &F::cameraLastValue)
      .field("startSnapping", &F::startSnapping)
      .field("rightSnap", &F::rightSnap)
      .op("changeRotationx", &F::changeRotationx)
      .op("changeRotationy", &F::changeRotationy)
      .op("changeHeight", &F::changeHeight)
      .op("changeDistance", &F::changeDistance)
      .op("changeCombatRotationy", &F::changeCombatRotationy)
      .op("changeCombatHeight", &F::changeCombatHeight)
      .op("changeCombatDistance", &F::changeCombatDistance)
      .op("activateNomralMode", &F::activateNomralMode)
      .op("activateCombatMode", &F::activateCombatMode)
      .op("initializeNormalCameraSliders", &F::initializeNormalCameraSliders)
      .op("initializeCombatCameraSliders", &F::initializeCombatCameraSliders)
      .op("defaultNormalSettings", &F::defaultNormalSettings)
      .op("defaultCombatSettings", &F::defaultCombatSettings)
      .op("setttingPanelNavigation", &F::setttingPanelNavigation)
      .op("snapCameraRight", &F::snapCameraRight)
      .op("snapCameraLeft", &F::snapCameraLeft)
      .op("startSnappingFunc", &F::startSnappingFunc)
      .op("stopSnappingFunc", &F::stopSnappingFunc)
      .op("autoCameraActivation", &F::autoCameraActivation)
      .op("manualCameraActivation", &F::manualCameraActivation);
}

}  // namespace sf
