#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"

namespace sf {

class SceneObject;
class Text;
class Slider;
class Image;
class AudioSource;
class Character;
class CutscenePlayer;
class SkyCamera;
class levelController;
struct AsyncLoad;

// The level's hub: brings in the chosen character and sword, owns the pause
// menu and the end panels, pays rewards and loads the next scene.
class shooterGameController final : public Component {
 public:
  enum class GameState { isGamePlay = 0, isPause = 1, isLevelClear = 2, isGameOver = 3, isLoading = 4 };

  struct playerClass {
    Ref<SceneObject> players;              // inactive until chosen
    std::vector<Ref<SceneObject>> swords;  // by the shop's sword index
    static void reflect(ClassBuilder<playerClass>& c);
  };

  Ref<SceneObject> player;
  std::vector<playerClass> playerObjects;
  Ref<SceneObject> swordSelected;
  Ref<SceneObject> pausePanel;
  Ref<SceneObject> levelClearPanel;
  Ref<SceneObject> gameOverPanel;
  Ref<SceneObject> loadingPanel;
  Ref<Text> pausePanelScoreText;
  Ref<Text> levelClearScoreText;
  Ref<Text> gameOverScoreText;
  Ref<SceneObject> NoInternetConnection;
  std::vector<Ref<SceneObject>> soundOnOff;
  std::vector<Ref<SceneObject>> vibrationControl;
  Ref<Slider> graphicControlSlider;
  float graphicControlSliderValue = 0.0f;
  Ref<AudioSource> musicSource;
  std::string backgroundMusic;  // clip names; empty skips the change
  std::string gameOverMusic;
  std::string levelClearMusic;
  Ref<SceneObject> joyStickButton;
  std::vector<Ref<SceneObject>> objectsToBeDisabled;
  Ref<Image> toFillImage;
  bool isCutscenToPlayAtStart = false;
  std::vector<Ref<CutscenePlayer>> startCutscene;
  bool isLoad = false;
  std::string environmentToLoad;
  Ref<SceneObject> FadeOBJ;
  Ref<SkyCamera> tod_Camera;
  Ref<SceneObject> skyDorm;
  Ref<SceneObject> CamObj;
  Ref<SceneObject> noInternet;
  GameState currentState = GameState::isGamePlay;
  Ref<Character> playerController;
  Ref<levelController> levelControllerManager;
  Ref<SceneObject> inventory;
  std::shared_ptr<AsyncLoad> loadingProgress;
  float counter = 0.0f;

  void created() override;
  void started() override;
  void update() override;

  void pauseGame();
  void pauseMenu(int action);
  void graphicsControlFunction();
  void LevelClear();
  void levelClearMenu(int action);
  void gameOver();
  void gameOverMenu(int action);
  void playerIsDead(SceneObject* player);
  // Waits `time` seconds of scaled time, then level clear (1) or game over.
  Routine callFunction(int val, float time);
  void vibrateManager();
  void vibrateFunc();
  void increaseCash();
  void Effect();
  void Off();
  void closemessage();
  static bool InternetStatus(World& world);
  Routine showProgress();
  // Clearing build index L raises "levelsCleared" only for story levels at the frontier.
  static bool raisesProgress(int buildIndex, int levelsCleared) {
    return levelsCleared < buildIndex + 1 && buildIndex <= 7;
  }
  // The level after the last wraps to the first.
  static int nextLevel(int buildIndex) { return buildIndex == 10 ? 1 : buildIndex + 1; }

  static void reflect(ClassBuilder<shooterGameController>& c);

 private:
  void pauseKey();
  void beginLoading();
  void loadMenu();  // the main menu, build index 0
  void startLoading(int buildIndex);
  void reloadWithoutPlayer(int buildIndex);
  void hideInPlayUi();
  void setJoystickImage(bool on);
  void showCash(const Ref<Text>& label);
  void playMusic(const std::string& clip);
  void hideMarkers();
  void setSliderFromGraphics(int graphics);

  GameState stateBeforeLoading_ = GameState::isGamePlay;
};

}  // namespace sf
