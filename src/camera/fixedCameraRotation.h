#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class OrbitCamera;
class Slider;

// The player's adjustable third-person camera: a normal and a combat preset
// (vertical angle, height, distance) kept in the profile, the horizontal
// angle turned by slider, 90-degree steps or a held button, and the camera
// settings panels. It writes the camera's live state; the camera follows.
class fixedCameraRotation final : public Component {
 public:
  Ref<OrbitCamera> tpCamera;
  Vec2 defaultAngle{0.0f, 0.0f};
  float defaultHeight = 3.0f;
  float defaultDistance = 5.0f;
  Vec2 defaultAngleCombat{0.0f, 4.0f};
  float defaultHeightCombat = 5.0f;
  float defaultDistanceCombat = 8.0f;
  Ref<Slider> changeRotationxSlider;
  Ref<Slider> changeRotationySlider;
  Ref<Slider> changeHeightSlider;
  Ref<Slider> changeDistanceSlider;
  Ref<Slider> changeCombatRotationySlider;
  Ref<Slider> changeCombatHeightSlider;
  Ref<Slider> changeCombatDistanceSlider;
  Ref<SceneObject> cameraSettingsPanel;
  Ref<SceneObject> normalModeSettingPanel;
  Ref<SceneObject> combatModeSettingPanel;
  Ref<SceneObject> cameraModeSelectionPanel;
  Ref<SceneObject> autoCamera;
  Ref<SceneObject> manualCamera;
  Ref<SceneObject> manualCameraUIElements;
  float cameraLastValue = 0.0f;
  bool startSnapping = false;
  bool rightSnap = false;

  void started() override;
  void update() override;
  void disabled() override;

  void changeRotationx();
  void changeRotationy();
  void changeHeight();
  void changeDistance();
  void changeCombatRotationy();
  void changeCombatHeight();
  void changeCombatDistance();
  void activateNomralMode();
  void activateCombatMode();
  void initializeNormalCameraSliders();
  void initializeCombatCameraSliders();
  void defaultNormalSettings();
  void defaultCombatSettings();
  void setttingPanelNavigation(int val);
  void snapCameraRight();
  void snapCameraLeft();
  void startSnappingFunc(int val);
  void stopSnappingFunc();
  void autoCameraActivation();
  void manualCameraActivation();

  // Degrees in [0, 360).
  static float wrapAngle(float degrees);

  static void reflect(ClassBuilder<fixedCameraRotation>& c);

 private:
  OrbitCamera* camera();
  // Every write of the horizontal angle: the camera, our record, the slider.
  void setHorizontal(float degrees);
  void setPitchHeightDistance(float pitch, float height, float distance);
  // Where a step or a held turn starts: the camera's own angle, which the
  // player may also have dragged.
  float currentHorizontal();
  void turnBy(float degrees);

  bool missingCameraLogged_ = false;
};

}  // namespace sf
