/*
 * Runs a level from its start to the load of the next scene. started() switches on the saved
 * character and sword, listens for the character's death and applies the saved settings. Pause,
 * level clear and game over each show a panel, hide the in-play controls and stop scaled time;
 * currentState keeps pausing and level clear to the moments when play is on. The panel menus lead
 * through beginLoading() and startLoading() to showProgress(), which fills the bar frame by frame.
 * Cash, progress and settings are kept in the prefs, and the labels are filled from there.
 */
#include "level/shooterGameController.h"

#include <string>
#include <vector>

#include "level/levelController.h"
#include "platform/audio.h"
#include "platform/packages/Character.h"
#include "platform/packages/CutscenePlayer.h"
#include "platform/packages/MarkerManager.h"
#include "platform/packages/SkyCamera.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace sf {

void shooterGameController::playerClass::reflect(ClassBuilder<playerClass>& c) {
  c.field("players", &playerClass::players).field("swords", &playerClass::swords);
}

// pauseKey() searches the buttons for the op names "pauseGame" and "pauseMenu", so those strings
// must match in both places. loadingProgress and stateBeforeLoading_ are left out because they
// have a meaning only while the level runs.
void shooterGameController::reflect(ClassBuilder<shooterGameController>& c) {
  using S = shooterGameController;
  c.field("player", &S::player)
      .field("playerObjects", &S::playerObjects)
      .field("swordSelected", &S::swordSelected)
      .field("pausePanel", &S::pausePanel)
      .field("levelClearPanel", &S::levelClearPanel)
      .field("gameOverPanel", &S::gameOverPanel)
      .field("loadingPanel", &S::loadingPanel)
      .field("pausePanelScoreText", &S::pausePanelScoreText)
      .field("levelClearScoreText", &S::levelClearScoreText)
      .field("gameOverScoreText", &S::gameOverScoreText)
      .field("NoInternetConnection", &S::NoInternetConnection)
      .field("soundOnOff", &S::soundOnOff)
      .field("vibrationControl", &S::vibrationControl)
      .field("graphicControlSlider", &S::graphicControlSlider)
      .field("graphicControlSliderValue", &S::graphicControlSliderValue)
      .field("musicSource", &S::musicSource)
      .field("backgroundMusic", &S::backgroundMusic)
      .field("gameOverMusic", &S::gameOverMusic)
      .field("levelClearMusic", &S::levelClearMusic)
      .field("joyStickButton", &S::joyStickButton)
      .field("objectsToBeDisabled", &S::objectsToBeDisabled)
      .field("toFillImage", &S::toFillImage)
      .field("isCutscenToPlayAtStart", &S::isCutscenToPlayAtStart)
      .field("startCutscene", &S::startCutscene)
      .field("isLoad", &S::isLoad)
      .field("environmentToLoad", &S::environmentToLoad)
      .field("FadeOBJ", &S::FadeOBJ)
      .field("tod_Camera", &S::tod_Camera)
      .field("skyDorm", &S::skyDorm)
      .field("CamObj", &S::CamObj)
      .field("noInternet", &S::noInternet)
      .field("currentState", &S::currentState)
      .field("playerController", &S::playerController)
      .field("levelControllerManager", &S::levelControllerManager)
      .field("inventory", &S::inventory)
      .field("counter", &S::counter)
      .op("pauseGame", &S::pauseGame)
      .op("pauseMenu", &S::pauseMenu)
      .op("graphicsControlFunction", &S::graphicsControlFunction)
      .op("LevelClear", &S::LevelClear)
      .op("levelClearMenu", &S::levelClearMenu)
      .op("gameOver", &S::gameOver)
      .op("gameOverMenu", &S::gameOverMenu)
      .op("playerIsDead", &S::playerIsDead)
      .op("vibrateManager", &S::vibrateManager)
      .op("vibrateFunc", &S::vibrateFunc)
      .op("increaseCash", &S::increaseCash)
      .op("Effect", &S::Effect)
      .op("Off", &S::Off)
      .op("closemessage", &S::closemessage)
      .op("showProgress", &S::showProgress);
}

void shooterGameController::created() {
  // The environment is added to the current scene and does not replace it. An empty name or a
  // failed load is only logged, and the level goes on without it.
  if (isLoad) {
    if (environmentToLoad.empty()) {
      world().log().warning("shooterGameController: isLoad is set but environmentToLoad is empty");
    } else if (!world().scenes().loadAdditive(environmentToLoad)) {
      world().log().warning("environment scene not in the build list: " + environmentToLoad);
    }
  }
  setActive(FadeOBJ, true);
}

void shooterGameController::started() {
  currentState = GameState::isGamePlay;
  // The pause and end panels stop scaled time. Left at 0, the delayed verdicts, which wait in
  // scaled time, would not come due.
  world().time().timeScale = 1.0f;
  Prefs& prefs = world().prefs();

  const int c = prefs.getInt(keys::PlayerSelected);
  // Any saved value but 0 picks the second entry: 0 gives entry 0, while 1 or 5 gives entry 1.
  const std::size_t k = c != 0 ? 1 : 0;
  if (k < playerObjects.size()) {
    playerClass& chosen = playerObjects[k];
    setActive(chosen.players, true);
    // Each character has a sword key of its own, so changing character does not lose the other's
    // choice.
    const int s = prefs.getInt(c != 0 ? keys::Player2SwordSelected : keys::Player1SwordSelected);
    // The sign is tested before the cast, since -1 would turn into a huge index. With three swords
    // 0 to 2 pass; 3 or -1 ends in the warning and leaves swordSelected as it was.
    if (s >= 0 && static_cast<std::size_t>(s) < chosen.swords.size() && chosen.swords[s]) {
      chosen.swords[s]->setActive(true);
      swordSelected = chosen.swords[s];
    } else {
      world().log().warning("shooterGameController: no sword " + std::to_string(s) + " for character " +
                            std::to_string(k));
    }
    // Taken from the chosen entry even when that is empty, so an earlier assignment does not
    // survive. Only a missing entry leaves the field alone.
    player = chosen.players;
    if (!player) {
      world().log().warning("shooterGameController: playerObjects " + std::to_string(k) +
                            " has no players object");
    }
  } else {
    world().log().warning("shooterGameController: no entry " + std::to_string(k) + " in playerObjects");
  }

  // Must come after the choice above, so that the camera object is attached to the character now
  // in play.
  if (CamObj && player) CamObj->setParent(player.get(), true);

  if (player) {
    playerController = player->getComponent<Character>();
    if (!playerController) {
      world().log().warning("shooterGameController: " + player->path() +
                            " has no Character; its death goes unheard");
    }
  }
  // Tests the field and not the player, so a controller assigned in the scene is still heard when
  // there is no player.
  if (playerController) {
    playerController->onDeath.addListener(*this, [this](SceneObject* dead) { playerIsDead(dead); });
  }
  // May be null; pauseMenu() and playerIsDead() check for that.
  levelControllerManager = world().findObjectOfType<levelController>();

  if (isCutscenToPlayAtStart && !startCutscene.empty() && startCutscene[0]) startCutscene[0]->play();

  if (!backgroundMusic.empty() && musicSource) {
    musicSource->clip = backgroundMusic;
    musicSource->loop = true;
    musicSource->play();
  }

  Profile::applySoundVolume(world());
  const int g = Profile::setting(prefs, keys::GraphicsValue);
  Profile::applyQuality(world(), g);
  // Gets the same value as applyQuality(), so the sky and the quality level agree.
  Profile::applySky(g, tod_Camera.get(), skyDorm.get());
}

void shooterGameController::update() {
  if (world().input().pressed[Input::Pause]) pauseKey();
  // The ad runs outside the game; its reward is polled whatever the time scale.
  if (!Profile::payRewardedAd(world().prefs())) return;
  // Reached only in a frame that paid a reward. All three labels are rewritten, as any of the
  // panels may be open.
  showCash(levelClearScoreText);
  showCash(pausePanelScoreText);
  showCash(gameOverScoreText);
}

// The pause key (Esc, a pad's Start) pauses in play and resumes from the
// pause menu by pressing the scene's own button, so it runs every call the
// scene put there; without such a button it calls the menu itself.
void shooterGameController::pauseKey() {
  // During loading and on the end panels the key does nothing.
  if (currentState != GameState::isGamePlay && currentState != GameState::isPause) return;
  const bool resume = currentState == GameState::isPause;
  std::vector<Button*> buttons;
  world().findObjectsOfType(buttons);
  for (Button* b : buttons) {
    if (!b->interactable || !b->object().activeInHierarchy()) continue;
    // The argument matters on resume: pauseMenu buttons also carry 0 for the menu, 1 for a restart
    // and 3 to 6 for the switches, and only 2 resumes.
    if (resume ? b->onClick.hasCall("pauseMenu", 2) : b->onClick.hasCall("pauseGame")) {
      b->click();
      // One press clicks one button; going on could trigger a second one that holds the same call.
      return;
    }
  }
  if (resume) {
    pauseMenu(2);
  } else {
    pauseGame();
  }
}

void shooterGameController::pauseGame() {
  // Keeps the pause menu from opening over an end panel or a load.
  if (currentState != GameState::isGamePlay) return;
  currentState = GameState::isPause;
  setActive(pausePanel, true);
  hideInPlayUi();
  Prefs& prefs = world().prefs();
  // The switches and the slider are set from the saved settings at each opening, since
  // vibrateManager() changes a setting without touching its indicators.
  Profile::setIndicatorPair(Profile::setting(prefs, keys::Sound), soundOnOff);
  Profile::setIndicatorPair(Profile::setting(prefs, keys::Vibrate), vibrationControl);
  setSliderFromGraphics(Profile::setting(prefs, keys::GraphicsValue));
  // Stopping scaled time also holds back a verdict that is already waiting, so it cannot fall
  // while the menu is open.
  world().time().timeScale = 0.0f;
}

void shooterGameController::pauseMenu(int action) {
  switch (action) {
    case 0: {
      loadMenu();
      // Going to the menu also commits the slider's value. The sky is not applied again, as this
      // scene is being left.
      Profile::commitGraphics(world(), graphicControlSliderValue);
      break;
    }
    case 1:
      reloadWithoutPlayer(world().scenes().activeBuildIndex());
      break;
    case 2: {
      currentState = GameState::isGamePlay;
      world().time().timeScale = 1.0f;
      setActive(pausePanel, false);
      for (const auto& o : objectsToBeDisabled) setActive(o, true);
      const bool timed = levelControllerManager && levelControllerManager->isTimeLimited;
      // The loop above switched on the whole list. Without a time limit, or without a
      // levelController, entry 1 goes off again: of three objects, 0 and 2 stay on.
      if (!timed && objectsToBeDisabled.size() > 1) setActive(objectsToBeDisabled[1], false);
      setJoystickImage(true);
      // Returns the graphics setting now in force, which the sky has to follow.
      const int g = Profile::commitGraphics(world(), graphicControlSliderValue);
      Profile::applySky(g, tod_Camera.get(), skyDorm.get());
      break;
    }
    // Cases 3 to 6 only change a setting, 3 and 5 to on, 4 and 6 to off; the game stays paused.
    case 3:
    case 4:
      Profile::setSound(world(), action == 3 ? 1 : 0, soundOnOff);
      break;
    case 5:
    case 6:
      Profile::setVibrate(world(), action == 5 ? 1 : 0, vibrationControl);
      break;
    default:
      break;
  }
}

// Moving the slider changes only this copy. The setting follows when pauseMenu() commits it on
// resume or on the way to the menu.
void shooterGameController::graphicsControlFunction() {
  if (graphicControlSlider) graphicControlSliderValue = graphicControlSlider->value;
}

void shooterGameController::LevelClear() {
  // Only the first verdict in play counts: a second one cannot pay again, and one that falls after
  // game over is ignored.
  if (currentState != GameState::isGamePlay) return;
  currentState = GameState::isLevelClear;
  setActive(levelClearPanel, true);
  hideMarkers();
  playMusic(levelClearMusic);

  Prefs& prefs = world().prefs();
  {
    // The reward and the progress in one commit.
    auto tx = prefs.transaction();
    prefs.addInt(keys::Cash, keys::kLevelClearCash);
    const int L = world().scenes().activeBuildIndex();
    const int cleared = prefs.getInt(keys::LevelsCleared);
    // With 3 levels cleared, index 3 passes (3 < 4) and the count becomes 4; a replay then fails
    // (4 < 4). Indexes above 7 pay cash but never raise the count.
    if (raisesProgress(L, cleared)) {
      world().log().info("Level Cleared:" + std::to_string(prefs.addInt(keys::LevelsCleared, 1)));
    }
  }
  // Read after the transaction's block has closed, so the label includes the reward.
  showCash(levelClearScoreText);
  hideInPlayUi();
  world().time().timeScale = 0.0f;
}

void shooterGameController::levelClearMenu(int action) {
  const int current = world().scenes().activeBuildIndex();
  switch (action) {
    case 0:
      loadMenu();
      break;
    case 1:
    case 2:
      // Action 1 replays and 2 goes on: from index 4 to 5, from 10 to 1. The wrap skips index 0,
      // which is the main menu.
      reloadWithoutPlayer(action == 1 ? current : nextLevel(current));
      break;
    case 3:
      if (InternetStatus(world())) {
        // Only leaves a request in the prefs; the reward itself is picked up by the polling in
        // update().
        world().prefs().setInt(keys::RewardAdCallDB, 1);
      } else {
        setActive(NoInternetConnection, true);
        invoke(&shooterGameController::Off, 2.0f);
      }
      break;
    default:
      break;
  }
}

void shooterGameController::gameOver() {
  currentState = GameState::isGameOver;
  setActive(gameOverPanel, true);
  playMusic(gameOverMusic);
  hideMarkers();
  // A loss pays nothing, so this shows the total as it stands.
  showCash(gameOverScoreText);
  hideInPlayUi();
  world().time().timeScale = 0.0f;
}

void shooterGameController::gameOverMenu(int action) {
  switch (action) {
    case 0:
      loadMenu();
      break;
    case 1:
      reloadWithoutPlayer(world().scenes().activeBuildIndex());
      break;
    default:
      break;
  }
}

// In practise mode a death only starts the delayed healing and the level goes on. Otherwise it
// leads to game over, with or without a levelController in the scene.
void shooterGameController::playerIsDead(SceneObject*) {
  levelController* rules = levelControllerManager.get();
  if (rules && rules->isPractiseMode) {
    rules->regeneratePlayer();
    return;
  }
  if (rules) {
    // showMessage() changes only the text, so the panel is switched on here.
    setActive(rules->messagePanel, true);
    rules->showMessage("Mission Failed");
  }
  startRoutine(callFunction(2, 2.0f));
}

// Does the same as the method of that name in levelController, but gives the verdict to this
// object directly.
Routine shooterGameController::callFunction(int val, float time) {
  co_await Wait{time};
  if (val == 1) {
    LevelClear();
  } else {
    gameOver();
  }
}

// Swaps 0 and 1 and leaves any other stored value alone. The pause menu's indicators catch up the
// next time it opens.
void shooterGameController::vibrateManager() {
  Prefs& prefs = world().prefs();
  const int v = Profile::setting(prefs, keys::Vibrate);
  if (v == 0) {
    prefs.setInt(keys::Vibrate, 1);
  } else if (v == 1) {
    prefs.setInt(keys::Vibrate, 0);
  }
}

void shooterGameController::vibrateFunc() { Profile::vibrate(world()); }

void shooterGameController::increaseCash() {
  world().prefs().addInt(keys::Cash, keys::kIncreaseCash);
  showCash(levelClearScoreText);
}

// Changes no cash, only rewrites the labels from the prefs, for callers that altered the amount
// elsewhere.
void shooterGameController::Effect() {
  showCash(levelClearScoreText);
  showCash(pausePanelScoreText);
  showCash(gameOverScoreText);
}

// Takes no argument so that invoke() can call it after a delay, as levelClearMenu() does.
void shooterGameController::Off() { setActive(NoInternetConnection, false); }

void shooterGameController::closemessage() { setActive(noInternet, false); }

bool shooterGameController::InternetStatus(World& world) { return world.device().internetReachable(); }

// The bar does not measure the load: it advances by a fixed step each frame and slows down, so
// that it keeps moving until isDone ends the routine.
Routine shooterGameController::showProgress() {
  for (;;) {
    if (!loadingProgress || loadingProgress->failed) {
      // Nothing will switch the scene: give the player the panel back rather
      // than a loading bar that never ends.
      world().log().error("shooterGameController: the scene could not be loaded; back to the panel");
      setActive(loadingPanel, false);
      // Gives back the state from before the load, so pauseKey() again treats an open pause menu
      // as paused.
      currentState = stateBeforeLoading_;
      co_return;
    }
    if (loadingProgress->isDone) {
      counter = 100.0f;
      co_return;
    }
    if (toFillImage) toFillImage->fillAmount = counter / 100.0f;
    // From 0 to 60 takes about 120 frames, from 60 to 80 about 400, and from 80 to 100 about 2000.
    if (counter < 60.0f) {
      counter += 0.5f;
    } else if (counter < 80.0f) {
      counter += 0.05f;
    } else if (counter < 100.0f) {
      counter += 0.01f;
    }
    // Loads start from panels that have stopped scaled time, so a Wait here would hold up the bar.
    co_await NextFrame{};
  }
}

void shooterGameController::beginLoading() {
  // A second load begun during the first must not record isLoading as the state to return to, or a
  // failure would leave the game stuck in it.
  if (currentState != GameState::isLoading) stateBeforeLoading_ = currentState;
  currentState = GameState::isLoading;
  setActive(loadingPanel, true);
}

void shooterGameController::loadMenu() {
  beginLoading();
  startLoading(0);
}

// Replay, next level and retry drop the character before the load starts.
void shooterGameController::reloadWithoutPlayer(int buildIndex) {
  beginLoading();
  if (player) world().destroy(*player);
  if (inventory) world().destroy(*inventory);
  startLoading(buildIndex);
}

void shooterGameController::startLoading(int buildIndex) {
  // Has to be set before the routine starts, because showProgress() takes a null load for a failed
  // one.
  loadingProgress = world().scenes().loadSceneAsync(buildIndex);
  startRoutine(showProgress());
}

// pauseMenu(2) undoes this on resume, so whatever is hidden here must be brought back there.
void shooterGameController::hideInPlayUi() {
  for (const auto& o : objectsToBeDisabled) setActive(o, false);
  setJoystickImage(false);
}

void shooterGameController::setJoystickImage(bool on) {
  if (!joyStickButton) return;
  // Only the picture is switched; the button's object stays active.
  if (Image* img = joyStickButton->getComponent<Image>()) img->setEnabled(on);
}

void shooterGameController::showCash(const Ref<Text>& label) {
  if (label) label->text = std::to_string(world().prefs().getInt(keys::Cash));
}

void shooterGameController::playMusic(const std::string& clip) {
  // Without a clip name the music already playing goes on.
  if (clip.empty() || !musicSource) return;
  musicSource->clip = clip;
  musicSource->loop = true;
  musicSource->play();
}

// Used by both end panels but not by the pause menu, whose resume would not bring the markers
// back.
void shooterGameController::hideMarkers() {
  if (MarkerManager* m = world().findObjectOfType<MarkerManager>()) m->object().setActive(false);
}

// pauseGame() calls this so that a resume with the slider untouched commits from the saved
// setting's position and not from an older one.
void shooterGameController::setSliderFromGraphics(int graphics) {
  const float v = Profile::sliderPosition(graphics);
  // The mirror follows the game's own setting: a slider set to the value it
  // already holds raises no change notification.
  graphicControlSliderValue = v;
  if (graphicControlSlider) graphicControlSlider->setValue(v);
}

}  // namespace sf
