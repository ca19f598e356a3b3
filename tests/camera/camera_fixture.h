/*
 * Builds an inactive settings object, wires its fixedCameraRotation to the camera, sliders and
 * panels, and then activates it. A test can call build to alter preferences or fields before the
 * component starts, or start to get it running with one frame done.
 */
#pragma once

#include "../scripting/scripting_fixture.h"
#include "camera/fixedCameraRotation.h"
#include "platform/packages/OrbitCamera.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace sf::testing {

// The adjustable camera wired as a level wires it: an orbit camera, the
// seven sliders (each notifying its operation) and the panels.
class CameraRig : public ScriptWorld {
 protected:
  CameraRig() : camObj(object("Camera")), orbit(camObj.addComponent<OrbitCamera>()) {}

  Slider& slider(const char* name, const char* op, float min, float max, SceneObject* parent = nullptr) {
    Slider& s = object(name, parent).addComponent<Slider>();
    s.minValue = min;
    s.maxValue = max;
    // The call targets rigObj, so that must be set before the first slider is made.
    s.onValueChanged.addCall(call(*rigObj, "fixedCameraRotation", op));
    return s;
  }

  // Builds the component (not started) with its sliders and panels.
  fixedCameraRotation& build() {
    rigObj = &object("CameraSettings");
    // Inactive during the wiring, so the component does not start with empty references.
    rigObj->setActive(false);
    fixedCameraRotation& f = rigObj->addComponent<fixedCameraRotation>();
    f.tpCamera = &orbit;
    hud = &object("ManualUI");
    f.manualCameraUIElements = hud;
    // This slider alone is a child of hud, so switching hud off takes it along.
    f.changeRotationxSlider = &slider("X", "changeRotationx", 0, 360, hud);
    f.changeRotationySlider = &slider("Y", "changeRotationy", -20, 60);
    f.changeHeightSlider = &slider("H", "changeHeight", 0, 10);
    f.changeDistanceSlider = &slider("D", "changeDistance", 1, 15);
    f.changeCombatRotationySlider = &slider("CY", "changeCombatRotationy", -20, 60);
    f.changeCombatHeightSlider = &slider("CH", "changeCombatHeight", 0, 10);
    f.changeCombatDistanceSlider = &slider("CD", "changeCombatDistance", 1, 15);
    // Each pair joins a panel field to an object name. The panels begin inactive, so a test can
    // see which ones get opened.
    for (auto [field, name] : {std::pair{&f.cameraSettingsPanel, "Top"},
                               {&f.normalModeSettingPanel, "Normal"},
                               {&f.combatModeSettingPanel, "Combat"},
                               {&f.cameraModeSelectionPanel, "Modes"},
                               {&f.autoCamera, "Auto"},
                               {&f.manualCamera, "Manual"}}) {
      SceneObject& o = object(name);
      o.setActive(false);
      *field = &o;
    }
    return f;
  }

  // Builds and starts it, as a level start does.
  fixedCameraRotation& start() {
    fixedCameraRotation& f = build();
    rigObj->setActive(true);
    frames(1);
    return f;
  }

  Prefs& prefs() { return world->prefs(); }

  // Declared before orbit, because the constructor adds orbit to it.
  SceneObject& camObj;
  OrbitCamera& orbit;
  SceneObject* rigObj = nullptr;
  SceneObject* hud = nullptr;
};

}  // namespace sf::testing
