/*
 * Builds a complete small level without a scene file and hands the tests pointers to its parts.
 * build() creates the objects dormant under one root, wires both controllers, lets configure()
 * adjust the rules, and then wakes the root and runs one frame. After that a test calls the
 * controllers directly and moves time on with seconds(). Saved settings that the controllers read
 * at the start have to be written before build().
 */
#pragma once

// A level wired in code: both characters with three swords each, the game
// controller with its panels and the mission rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/levelController.h"
#include "level/shooterGameController.h"
#include "platform/packages/Character.h"
#include "platform/packages/SkyCamera.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf::test {

class LevelTest : public GameTest {
 protected:
  // The object stays dormant until it or its root is woken, so components can be added and fields
  // filled before their start code runs.
  SceneObject& obj(const std::string& name, bool active = true, SceneObject* parent = nullptr) {
    SceneObject& o = world->createDormant(name, parent);
    o.setActive(active);
    return o;
  }
  Text& label(const std::string& name, SceneObject* parent = nullptr) {
    return obj(name, true, parent).addComponent<Text>();
  }

  // Builds and wakes the level; `rules` adjusts the mission before it starts.
  void build() {
    SceneObject& root = obj("Level");
    for (int k = 0; k < 2; ++k) {
      // Both characters start inactive, which lets a test see which one the controller switched
      // on.
      SceneObject& p = obj("Player" + std::to_string(k + 1), false, &root);
      p.setTag("Player");
      p.addComponent<Character>();
      shooterGameController::playerClass pc;
      pc.players = &p;
      for (int s = 0; s < 3; ++s) pc.swords.push_back(&obj("Sword" + std::to_string(s), false, &p));
      players[k] = &p;
      playerObjects.push_back(pc);
    }
    SceneObject& gmObj = obj("Game", true, &root);
    gm = &gmObj.addComponent<shooterGameController>();
    gm->playerObjects = playerObjects;
    gm->pausePanel = &obj("Pause", false, &root);
    gm->levelClearPanel = &obj("Clear", false, &root);
    gm->gameOverPanel = &obj("Over", false, &root);
    gm->loadingPanel = &obj("Loading", false, &root);
    gm->pausePanelScoreText = &label("PauseCash", &root);
    gm->levelClearScoreText = &label("ClearCash", &root);
    gm->gameOverScoreText = &label("OverCash", &root);
    gm->NoInternetConnection = &obj("NoNet", false, &root);
    // In both pairs index 0 is the "on" picture and index 1 the "off" picture.
    gm->soundOnOff = {&obj("SoundOn", true, &root), &obj("SoundOff", true, &root)};
    gm->vibrationControl = {&obj("VibOn", true, &root), &obj("VibOff", true, &root)};
    gm->graphicControlSlider = &obj("Slider", true, &root).addComponent<Slider>();
    SceneObject& stick = obj("Stick", true, &root);
    stickImage = &stick.addComponent<Image>();
    gm->joyStickButton = &stick;
    // The order matters: resuming treats index 1 as the timer display and shows it again just for
    // timed missions.
    gm->objectsToBeDisabled = {&obj("PauseButton", true, &root), &obj("TimerUi", true, &root)};
    SceneObject& sky = obj("SkyCam", true, &root);
    gm->tod_Camera = &sky.addComponent<SkyCamera>();
    gm->skyDorm = &obj("SkyDome", true, &root);
    gm->CamObj = &obj("CameraRig", true, &root);

    SceneObject& lcObj = obj("Rules", true, &root);
    lc = &lcObj.addComponent<levelController>();
    lc->gameManager = gm;
    SceneObject& panel = obj("Message", false, &root);
    message = &label("MessageText", &panel);
    lc->messagePanel = &panel;
    lc->levelTimePanel = &obj("TimePanel", false, &root);
    lc->levelTimerText = &label("TimeText", &root);
    // Runs after the wiring and before the wake, so an override can replace references as well as
    // set rules.
    configure(*lc);
    root.wake();
    frames(1);
  }
  virtual void configure(levelController&) {}

  // Scaled seconds at the current time scale (which must not be 0).
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  Prefs& prefs() { return world->prefs(); }
  // An empty reference counts as inactive, so a false result does not prove that the object
  // exists. A parent's state is not considered.
  bool active(const Ref<SceneObject>& o) const { return o && o->activeSelf(); }

  shooterGameController* gm = nullptr;
  levelController* lc = nullptr;
  Text* message = nullptr;
  Image* stickImage = nullptr;
  SceneObject* players[2] = {};
  // Grows by two entries per build() and is copied into the controller. Clear it before building a
  // second time in one test.
  std::vector<shooterGameController::playerClass> playerObjects;
};

}  // namespace sf::test
