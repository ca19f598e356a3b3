/*
 * Keeps the state of the whole menu in one component, so that the handler of one screen can reach
 * the objects of another. Scene references and lists sit beside the running state: the screen, the
 * character and a sword position for each of the two characters. The private Shop bundles one
 * character's lists and position, which lets the same steps serve both. loadingProgress links the
 * call that starts a load with the routine that waits for it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/routine.h"
#include "platform/scene_manager.h"
#include "platform/ui.h"

namespace sf {

class Device;

// The whole front end: character screen, play hub, settings, mode and level
// selection, the sword shop and the loading screen, one canvas each.
class MainMenuScript final : public Component {
 public:
  enum class MainMenuState {
    playerSelectionScreen = 0,
    PlayScreen = 1,
    ModeSelectionScreen = 2,
    SettingsScreen = 3,
    SwordSelectionScreen = 4,
    LevelSelectionScreen = 5,
    LoadingScreen = 6,
  };

  struct links {
    std::string sharelink;
    std::string moreappsAndroid;
    std::string rate;
    static void reflect(ClassBuilder<links>& c);
  };

  // Damage and stamina cost are texts that go to the labels as they are; only the price is used as
  // a number. An entry's place in its list is part of its bought key, so reordering entries would
  // shift which swords count as owned.
  struct swordProperties {
    Ref<Image> swordImage;
    std::string swordName;
    std::string damageValue;
    std::string staminaCostValue;
    int swordPrice = 0;
    static void reflect(ClassBuilder<swordProperties>& c);
  };

  std::string click;
  links socialMediaLinks;
  MainMenuState currentState = MainMenuState::playerSelectionScreen;
  Ref<SceneObject> playerSelectionCanvas;
  Ref<SceneObject> playScreenCanvas;
  Ref<SceneObject> modeSelectionCanvas;
  Ref<SceneObject> settingsScreenCanvas;
  Ref<SceneObject> SwordSelectionCanvas;
  Ref<SceneObject> levelScreenCanvas;
  Ref<SceneObject> loadingScrenCanvas;
  Ref<SceneObject> player1;
  Ref<SceneObject> player1Panel;
  Ref<SceneObject> player1buyButton;
  int player1Price = 0;
  Ref<SceneObject> player1PriceText;
  Ref<SceneObject> player2;
  Ref<SceneObject> player2Panel;
  Ref<SceneObject> player2buyButton;
  int player2Price = 0;
  Ref<SceneObject> player2PriceText;
  Ref<Button> playerSelectionPlayButton;
  Ref<Text> PlayerSelectionCurrentCash;
  Ref<SceneObject> playerSelectNoAdPanel;
  Ref<SceneObject> playerSelectNotEnoughMoneyPanel;
  std::vector<Ref<SceneObject>> soundOnOff;
  std::vector<Ref<SceneObject>> vibrationControl;
  Ref<Slider> graphicControlSlider;
  // Mirror of the slider, which is what gets committed on leaving the settings.
  float graphicControlSliderValue = 0.0f;
  // In this list and the next two, index 0 stands for level 1; their lengths may differ.
  std::vector<Ref<SceneObject>> levelLocks;
  std::vector<std::string> levelObjectives;
  std::vector<Ref<SceneObject>> levelUnclearedIndicator;
  Ref<Text> levelObjectiveText;
  int selectedLevel = 0;
  Ref<Text> swordName;
  Ref<Text> damageValueText;
  Ref<Text> staminaCostValueText;
  Ref<Text> swordPriceText;
  Ref<SceneObject> selectButton;
  Ref<SceneObject> buyButton;
  Ref<Text> cashLeftText;
  std::vector<swordProperties> spPlayer1;
  std::vector<swordProperties> spPlayer2;
  // Runs parallel to spPlayer1, as player2Swords does to spPlayer2: one index names a sword's
  // model and its data.
  std::vector<Ref<SceneObject>> player1Swords;
  std::vector<Ref<SceneObject>> player2Swords;
  Ref<Image> loadingImage;
  // Build indexes of the scenes for the three modes without a level list.
  int practiselevelNum = 0;
  int survivalLevelNum = 0;
  int zombieLevelNum = 0;
  Ref<SceneObject> noInternet;
  Ref<SceneObject> noCashPanel;
  // Set by the loading step; not a scene value.
  std::shared_ptr<AsyncLoad> loadingProgress;
  // Position of the loading bar, from 0 to 100; the counters below are indexes.
  float counter = 0.0f;
  int swordCounter1 = 0;
  int swordCounter2 = 0;
  // 0 for the first character and 1 for the second; currentShop refuses any other value.
  int playerCounter = 0;

  void started() override;
  void update() override;

  void playerScreeOptions(int options);
  void playScreenOptions(int option);
  void settingScreenOptions(int value);
  void graphicsControlFunction();
  void switchSoundStatus();
  void modeSelectionOptions(int value);
  void levelScreenOption(int option);
  void selectLevel(int clickedLevel);
  void SwordScreenOptions(int option);
  void buttonClick();
  static bool InternetStatus(const Device& device);

  void resetPlayerPanel();
  void setPlayerProperties();
  void increaseCash();
  void Effect();
  void Off();
  void updateLevels();
  Routine showProgress();

  static void reflect(ClassBuilder<MainMenuScript>& c);

 private:
  // The character on show, for the shop steps.
  struct Shop {
    // The pointers lead into the menu's own members, so a step through the swords changes the
    // menu's counter directly.
    std::vector<swordProperties>* swords;
    std::vector<Ref<SceneObject>>* models;
    int* counter;
    int character;  // 0 the first, 1 the second
    // "player1SwordBought" or "player2SwordBought" followed by the sword on show.
    std::string boughtKey() const;
  };
  bool currentShop(Shop& out);
  void showSword(const Shop& shop, bool visible);
  void showSwordLabels(const Shop& shop);
  void showOwnedState(const Shop& shop);
  void showCash(Ref<Text>& label);
  void showCurrentModel();
  void openSettings(bool fromQualityLevel);
  void openSwordScreen(SceneObject* from);
  void startLoading();
  void backFromFailedLoad();
};

}  // namespace sf
