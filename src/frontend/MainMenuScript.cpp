/*
 * Runs the main menu as a set of canvases: numbered option handlers turn one canvas on and another
 * off and record the new screen in currentState. Choices travel through the preferences, which
 * hold the character, level, swords, cash and ownership; startLoading() reads the stored level
 * back to pick the scene. playerCounter, 0 or 1, decides whose models, prices and sword index the
 * sword screen uses, through the Shop that currentShop() fills. Purchases change the preferences
 * first, and the labels are then redrawn from them.
 */
#include "frontend/MainMenuScript.h"

#include <algorithm>
#include <string>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace sf {

namespace {

// Guards the lists behind the menu, whose lengths need not match each other. The sign is tested
// before the cast, because -1 as an unsigned number would be huge.
template <class T>
bool inRange(const std::vector<T>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size();
}

// An unset label is skipped, so callers need not check their references.
void setText(const Ref<Text>& label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

// The nested types describe their own fields, apart from the menu's reflect(), which registers the
// members that hold them.
void MainMenuScript::links::reflect(ClassBuilder<links>& c) {
  c.field("sharelink", &links::sharelink)
      .field("moreappsAndroid", &links::moreappsAndroid)
      .field("rate", &links::rate);
}

// Damage and stamina cost are ready-made texts for the labels, while swordPrice is a number
// because it is compared with the cash.
void MainMenuScript::swordProperties::reflect(ClassBuilder<swordProperties>& c) {
  c.field("swordImage", &swordProperties::swordImage)
      .field("swordName", &swordProperties::swordName)
      .field("damageValue", &swordProperties::damageValue)
      .field("staminaCostValue", &swordProperties::staminaCostValue)
      .field("swordPrice", &swordProperties::swordPrice);
}

void MainMenuScript::started() {
  world().time().timeScale = 1.0f;
  currentState = MainMenuState::playerSelectionScreen;
  // Comes before the reads below of sound, cash and ownership, so that whatever the first-run step
  // stores is what they see.
  Profile::firstRunInitialisation(world());
  Profile::setIndicatorPair(world().prefs().getInt(keys::Sound), soundOnOff);
  resetPlayerPanel();
}

void MainMenuScript::update() {
  // Asked every frame; the labels are rewritten only when a payment is reported. Both are
  // refreshed because the character screen and the sword screen each have a cash label.
  if (!Profile::payRewardedAd(world().prefs())) return;
  showCash(cashLeftText);
  showCash(PlayerSelectionCurrentCash);
}

void MainMenuScript::buttonClick() {
  if (click.empty()) return;
  // Without a clip or an AudioSource on this object the click is silent and the option still runs.
  if (auto* source = object().getComponent<AudioSource>()) source->playOneShot(click);
}

bool MainMenuScript::InternetStatus(const Device& device) { return device.internetReachable(); }

// Reads the stored amount on each call, so it has to run after a change to the cash, not before.
void MainMenuScript::showCash(Ref<Text>& label) {
  setText(label, std::to_string(world().prefs().getInt(keys::Cash)));
}

// Turns one model on without turning the other off. That is enough for its callers, since both
// models were hidden when mode selection was entered from the play screen.
void MainMenuScript::showCurrentModel() { setActive(playerCounter != 0 ? player2 : player1, true); }

// ---- character screen ------------------------------------------------------

void MainMenuScript::resetPlayerPanel() {
  // Returns to the first character whatever was chosen before, on screen, in playerCounter and in
  // the stored selection. The play button follows ownership, so an unowned first character is
  // shown but cannot be played.
  Prefs& p = world().prefs();
  showCash(PlayerSelectionCurrentCash);
  if (p.getInt(keys::Player1Purchased) == 1) {
    setActive(player1buyButton, false);
    if (playerSelectionPlayButton) playerSelectionPlayButton->interactable = true;
    setActive(player1PriceText, false);
  } else if (playerSelectionPlayButton) {
    playerSelectionPlayButton->interactable = false;
  }
  setActive(player1, true);
  setActive(player2, false);
  if (!player1Swords.empty()) setActive(player1Swords[0], true);
  playerCounter = 0;
  p.setInt(keys::PlayerSelected, 0);
}

void MainMenuScript::playerScreeOptions(int options) {
  Prefs& p = world().prefs();
  // Which character is on show is read from the first panel, not from playerCounter. An unset
  // player1Panel therefore counts as the second character being on show.
  const bool firstOnShow = player1Panel && player1Panel->activeSelf();
  switch (options) {
    case 0:
      setActive(playScreenCanvas, true);
      setActive(playerSelectionCanvas, false);
      currentState = MainMenuState::PlayScreen;
      break;
    case 1: {
      // The panel that is not on show comes up, with its owned state.
      const Ref<SceneObject>& panelOn = firstOnShow ? player2Panel : player1Panel;
      const Ref<SceneObject>& panelOff = firstOnShow ? player1Panel : player2Panel;
      const Ref<SceneObject>& modelOn = firstOnShow ? player2 : player1;
      const Ref<SceneObject>& modelOff = firstOnShow ? player1 : player2;
      setActive(panelOn, true);
      setActive(panelOff, false);
      setActive(modelOn, true);
      setActive(modelOff, false);
      // Ownership is checked for the character coming up, not the one leaving: with the first on
      // show, the second's key is read.
      const bool owned = p.getInt(firstOnShow ? keys::Player2Purchased : keys::Player1Purchased) == 1;
      if (owned) {
        setActive(firstOnShow ? player2buyButton : player1buyButton, false);
        if (playerSelectionPlayButton) playerSelectionPlayButton->interactable = true;
        setActive(firstOnShow ? player2PriceText : player1PriceText, false);
      } else if (playerSelectionPlayButton) {
        // An unowned character can be looked at but not taken further; buying it in case 2 enables
        // the button again.
        playerSelectionPlayButton->interactable = false;
      }
      const int k = firstOnShow ? 1 : 0;
      // The preference and playerCounter change together. The sword screen goes by the counter,
      // while survivalController reads the preference to choose the enemies' route, so letting
      // them differ would mix the two characters.
      p.setInt(keys::PlayerSelected, k);
      playerCounter = k;
      break;
    }
    case 2: {
      const int c = p.getInt(keys::Cash);
      // Here the character on show is the one being bought, so the keys are the other way round
      // from case 1.
      const char* purchasedKey = firstOnShow ? keys::Player1Purchased : keys::Player2Purchased;
      // An owned character is never charged again.
      if (p.getInt(purchasedKey) == 1) break;
      const int price = firstOnShow ? player1Price : player2Price;
      // Cash equal to the price is enough: 500 buys a character priced 500 and leaves 0.
      if (c < price) {
        setActive(playerSelectNotEnoughMoneyPanel, true);
        break;
      }
      {
        // One commit: a kill never charges for a character not owned.
        auto tx = p.transaction();
        p.setInt(purchasedKey, 1);
        // The second character comes with its sword 0, stored under the same key that
        // Shop::boughtKey() builds for character 1 and counter 0.
        if (!firstOnShow) p.setInt(keys::swordBought(1, 0), 1);
        // Widened before the minus sign, because negating the lowest int would overflow.
        p.addInt(keys::Cash, -static_cast<long long>(price));
      }
      showCash(PlayerSelectionCurrentCash);
      setActive(firstOnShow ? player1buyButton : player2buyButton, false);
      if (playerSelectionPlayButton) playerSelectionPlayButton->interactable = true;
      setActive(firstOnShow ? player1PriceText : player2PriceText, false);
      break;
    }
    case 3:
      if (world().device().internetReachable()) {
        // Online, only a request is stored here; no cash is added at this point. update() redraws
        // the labels once a payment is reported.
        p.setInt(keys::RewardAdCallDB, 1);
      } else {
        setActive(playerSelectNoAdPanel, true);
        setActive(playerSelectNotEnoughMoneyPanel, false);
      }
      break;
    default:
      break;
  }
}

// ---- play screen and settings ------------------------------------------------

void MainMenuScript::playScreenOptions(int option) {
  buttonClick();
  switch (option) {
    case 0:
      setActive(modeSelectionCanvas, true);
      setActive(playScreenCanvas, false);
      // The models are separate from the canvases, so hiding the play screen does not hide them.
      setActive(player1, false);
      setActive(player2, false);
      currentState = MainMenuState::ModeSelectionScreen;
      break;
    case 1:
      setActive(settingsScreenCanvas, true);
      setActive(playScreenCanvas, false);
      // Settings opened from the play screen take the graphics value from the preferences; from
      // the level screen, levelScreenOption() passes true and the device's current quality level
      // is used.
      openSettings(false);
      currentState = MainMenuState::SettingsScreen;
      break;
    case 2:
      world().device().openLink(socialMediaLinks.moreappsAndroid, world().log());
      break;
    case 3:
      world().device().openLink(socialMediaLinks.rate, world().log());
      break;
    case 4:
      // The character screen returns as it was left, because resetPlayerPanel() is not called
      // here.
      setActive(playerSelectionCanvas, true);
      setActive(playScreenCanvas, false);
      currentState = MainMenuState::playerSelectionScreen;
      break;
    case 5:
      world().device().openLink(socialMediaLinks.sharelink, world().log());
      break;
    default:
      break;
  }
}

void MainMenuScript::openSettings(bool fromQualityLevel) {
  Prefs& p = world().prefs();
  Profile::setIndicatorPair(p.getInt(keys::Sound), soundOnOff);
  Profile::setIndicatorPair(p.getInt(keys::Vibrate), vibrationControl);
  const int g = fromQualityLevel ? world().device().qualityLevel() : p.getInt(keys::GraphicsValue);
  // The stored or device level is converted to a slider position first; the slider and its mirror
  // both hold positions, not levels.
  const float position = Profile::sliderPosition(g);
  if (graphicControlSlider) graphicControlSlider->setValue(position);
  // The slider only notifies on a change; the mirror must follow it anyway,
  // or leaving settings would store a stale reading.
  graphicControlSliderValue = position;
}

void MainMenuScript::settingScreenOptions(int value) {
  buttonClick();
  switch (value) {
    case 1: {
      setActive(playScreenCanvas, true);
      setActive(settingsScreenCanvas, false);
      currentState = MainMenuState::PlayScreen;
      // Graphics are committed on leaving the screen. While the slider moves,
      // graphicsControlFunction() just keeps its latest position in graphicControlSliderValue, and
      // that copy is what gets committed.
      Profile::commitGraphics(world(), graphicControlSliderValue);
      break;
    }
    case 2:
    case 3:
      // Options 2 and 3 share this call: 2 passes 1 for on, 3 passes 0 for off. Options 4 and 5 do
      // the same for vibration.
      Profile::setSound(world(), value == 2 ? 1 : 0, soundOnOff);
      break;
    case 4:
    case 5:
      Profile::setVibrate(world(), value == 4 ? 1 : 0, vibrationControl);
      break;
    default:
      break;
  }
}

void MainMenuScript::graphicsControlFunction() {
  if (graphicControlSlider) graphicControlSliderValue = graphicControlSlider->value;
}

void MainMenuScript::switchSoundStatus() {
  Prefs& p = world().prefs();
  // Any stored value but 1 counts as off and is switched to 1. The resulting 0 or 1 also serves as
  // the listener volume.
  const int sound = p.getInt(keys::Sound) == 1 ? 0 : 1;
  p.setInt(keys::Sound, sound);
  if (!soundOnOff.empty()) setActive(soundOnOff[0], sound == 1);
  Profile::setListenerVolume(world(), static_cast<float>(sound));
}

// ---- mode and level selection ----------------------------------------------

void MainMenuScript::openSwordScreen(SceneObject* from) {
  setActive(SwordSelectionCanvas, true);
  if (from) from->setActive(false);
  currentState = MainMenuState::SwordSelectionScreen;
  // The models may have been hidden on the way through mode selection. This shows the current
  // character's again, together with its sword, labels and buttons.
  setPlayerProperties();
}

void MainMenuScript::modeSelectionOptions(int value) {
  Prefs& p = world().prefs();
  switch (value) {
    case 0:
    case 2:
    case 4: {
      // These modes skip level selection: their scene number goes straight into LoadLevel, which
      // startLoading() later uses as a build index. Value 2, for example, stores survivalLevelNum.
      const int level = value == 0 ? practiselevelNum : value == 2 ? survivalLevelNum : zombieLevelNum;
      p.setInt(keys::LoadLevel, level);
      openSwordScreen(modeSelectionCanvas.get());
      break;
    }
    case 1:
      // Done before the canvas appears, so that the locks and the objective are already current
      // when it is seen.
      updateLevels();
      setActive(levelScreenCanvas, true);
      setActive(modeSelectionCanvas, false);
      setActive(player1, false);
      setActive(player2, false);
      currentState = MainMenuState::LevelSelectionScreen;
      break;
    case 3:
      setActive(playScreenCanvas, true);
      showCurrentModel();
      setActive(modeSelectionCanvas, false);
      currentState = MainMenuState::PlayScreen;
      break;
    default:
      break;
  }
}

void MainMenuScript::updateLevels() {
  Prefs& p = world().prefs();
  const int cleared = p.getInt(keys::LevelsCleared);
  // With 3 levels cleared, locks 0 to 2 are hidden, but only indicators 0 and 1, as the second
  // loop stops one short. With 0 cleared, nothing is hidden and level 1 is stored below. A list
  // shorter than the count ends its loop early.
  for (int i = 0; i < cleared && inRange(levelLocks, i); ++i) setActive(levelLocks[i], false);
  for (int i = 0; i + 1 < cleared && inRange(levelUnclearedIndicator, i); ++i) {
    setActive(levelUnclearedIndicator[i], false);
  }
  const int level = std::max(cleared, 1);
  p.setInt(keys::LoadLevel, level);
  if (inRange(levelObjectives, level - 1)) setText(levelObjectiveText, levelObjectives[level - 1]);
}

void MainMenuScript::selectLevel(int clickedLevel) {
  // Raised before it is used as an index: level 0 or below means level 1.
  const int level = std::max(clickedLevel, 1);
  selectedLevel = level;
  world().prefs().setInt(keys::LoadLevel, level);
  // Levels count from 1 and the objectives from 0, so level 3 shows entry 2. A level beyond the
  // list is still stored, and the objective text stays as it was.
  if (inRange(levelObjectives, level - 1)) setText(levelObjectiveText, levelObjectives[level - 1]);
  openSwordScreen(levelScreenCanvas.get());
}

void MainMenuScript::levelScreenOption(int option) {
  buttonClick();
  Prefs& p = world().prefs();
  switch (option) {
    case 0:
      // updateLevels() stores a level of at least 1 when the screen is opened through mode
      // selection; this covers a zero or negative value found here all the same.
      if (p.getInt(keys::LoadLevel) <= 0) p.setInt(keys::LoadLevel, 1);
      openSwordScreen(levelScreenCanvas.get());
      break;
    case 1:
      setActive(modeSelectionCanvas, true);
      setActive(levelScreenCanvas, false);
      currentState = MainMenuState::ModeSelectionScreen;
      break;
    case 2:
      setActive(settingsScreenCanvas, true);
      // Leaving settings leads to the play screen, even when they were opened from here, so the
      // model hidden for level selection is brought back now.
      showCurrentModel();
      setActive(levelScreenCanvas, false);
      openSettings(true);
      currentState = MainMenuState::SettingsScreen;
      break;
    default:
      world().log().warning("Invalid entry in level screen options");
      break;
  }
}

// ---- sword screen -------------------------------------------------------------

std::string MainMenuScript::Shop::boughtKey() const { return keys::swordBought(character, *counter); }

// Fills out with pointers into this menu's own lists and sword counter, so moving the counter
// through a Shop moves it for good. For a playerCounter other than 0 or 1 it returns false and
// leaves out untouched, and callers must then not use the Shop.
bool MainMenuScript::currentShop(Shop& out) {
  if (playerCounter == 1) {
    out = {&spPlayer2, &player2Swords, &swordCounter2, 1};
    return true;
  }
  if (playerCounter == 0) {
    out = {&spPlayer1, &player1Swords, &swordCounter1, 0};
    return true;
  }
  return false;
}

// Switches the 3D model and the picture at the shop's current counter together. Each is checked
// against its own list, so a sword with a picture but no model still shows the picture.
void MainMenuScript::showSword(const Shop& shop, bool visible) {
  const int i = *shop.counter;
  if (inRange(*shop.models, i)) setActive((*shop.models)[i], visible);
  if (inRange(*shop.swords, i)) {
    const Ref<Image>& picture = (*shop.swords)[i].swordImage;
    if (picture) picture->object().setActive(visible);
  }
}

void MainMenuScript::showSwordLabels(const Shop& shop) {
  const int i = *shop.counter;
  // An index outside the list leaves the previous sword's labels standing.
  if (!inRange(*shop.swords, i)) return;
  const swordProperties& sp = (*shop.swords)[i];
  setText(swordName, sp.swordName);
  setText(damageValueText, sp.damageValue);
  setText(staminaCostValueText, sp.staminaCostValue);
  setText(swordPriceText, std::to_string(sp.swordPrice));
}

void MainMenuScript::showOwnedState(const Shop& shop) {
  // Only a stored 1 counts as owned, so of the two buttons below one is shown and the other
  // hidden.
  const bool owned = world().prefs().getInt(shop.boughtKey()) == 1;
  setActive(buyButton, !owned);
  setActive(selectButton, owned);
}

// Rebuilds the sword screen from playerCounter, both when it opens and when a failed load returns
// to it. The sword counters are not reset, so each character comes back at the sword last viewed.
void MainMenuScript::setPlayerProperties() {
  Shop shop{};
  if (!currentShop(shop)) return;
  const bool second = playerCounter == 1;
  setActive(second ? player1 : player2, false);
  setActive(second ? player2 : player1, true);
  // Both characters' pictures sit in one showcase; the other one's last
  // sword would otherwise stay on top of this one's.
  const auto& otherSwords = second ? spPlayer1 : spPlayer2;
  const int otherShown = second ? swordCounter1 : swordCounter2;
  if (inRange(otherSwords, otherShown)) {
    const Ref<Image>& picture = otherSwords[otherShown].swordImage;
    if (picture) picture->object().setActive(false);
  }
  showSword(shop, true);
  showSwordLabels(shop);
  showCash(cashLeftText);
  showOwnedState(shop);
}

void MainMenuScript::SwordScreenOptions(int option) {
  buttonClick();
  Prefs& p = world().prefs();
  Shop shop{};
  switch (option) {
    case 0:
      // Loads without storing a sword choice; option 3 is the path that stores one first.
      world().log().info("about to activate loading panel");
      startLoading();
      break;
    case 1:
    case 2: {
      if (!currentShop(shop)) break;
      const int count = static_cast<int>(shop.swords->size());
      // An empty list has no sword to move to, and the wrap below would set the counter to -1.
      if (count == 0) break;
      // Must come before the counter moves, because showSword() works from the counter; afterwards
      // the old sword could no longer be found and would stay visible.
      showSword(shop, false);
      int& i = *shop.counter;
      i += option == 1 ? -1 : 1;
      // Browsing wraps both ways: among 5 swords, going back from 0 gives 4 and going forward from
      // 4 gives 0.
      if (i < 0) i = count - 1;
      if (i > count - 1) i = 0;
      showSword(shop, true);
      showSwordLabels(shop);
      showOwnedState(shop);
      break;
    }
    case 3:
      if (currentShop(shop)) {
        // Only an owned sword is carried into a level.
        if (p.getInt(shop.boughtKey()) == 1) {
          // Each character keeps its own choice, stored as an index into its own sword list.
          p.setInt(playerCounter == 1 ? keys::Player2SwordSelected : keys::Player1SwordSelected,
                   *shop.counter);
        } else {
          world().log().warning("sword " + std::to_string(*shop.counter) + " is not owned; selection kept");
        }
      }
      // Loading goes ahead whether or not a new choice was stored.
      startLoading();
      break;
    case 4: {
      // The counter is checked here because it is used below to read the price.
      if (!currentShop(shop) || !inRange(*shop.swords, *shop.counter)) break;
      const std::string key = shop.boughtKey();
      if (p.getInt(key) == 1) break;  // never charged twice
      const int price = (*shop.swords)[*shop.counter].swordPrice;
      if (p.getInt(keys::Cash) < price) {
        setActive(noCashPanel, true);
        break;
      }
      {
        // The charge and the ownership are written in one transaction, so one is not stored
        // without the other.
        auto tx = p.transaction();
        p.addInt(keys::Cash, -static_cast<long long>(price));
        p.setInt(key, 1);
      }
      showCash(cashLeftText);
      setActive(buyButton, false);
      setActive(selectButton, true);
      break;
    }
    case 5:
      setActive(modeSelectionCanvas, true);
      setActive(SwordSelectionCanvas, false);
      setActive(player1, false);
      setActive(player2, false);
      currentState = MainMenuState::ModeSelectionScreen;
      break;
    case 6:
      if (world().device().internetReachable()) {
        p.setInt(keys::RewardAdCallDB, 1);
      } else {
        setActive(noInternet, true);
        // The notice is taken down again by Off() after 2 seconds.
        invoke(&MainMenuScript::Off, 2.0f);
      }
      break;
    default:
      break;
  }
}

void MainMenuScript::increaseCash() {
  world().prefs().addInt(keys::Cash, keys::kIncreaseCash);
  // The cash must be stored first, since Effect() redraws both labels from the preferences.
  Effect();
}

void MainMenuScript::Effect() {
  showCash(cashLeftText);
  showCash(PlayerSelectionCurrentCash);
}

void MainMenuScript::Off() { setActive(noInternet, false); }

// ---- loading -------------------------------------------------------------------

void MainMenuScript::startLoading() {
  const int level = world().prefs().getInt(keys::LoadLevel);
  SceneManager& scenes = world().scenes();
  // A stored index outside the build list would leave the bar running forever.
  if (level < 0 || level >= scenes.buildCount()) {
    // Nothing on screen has changed yet, so the player simply stays on the sword screen. With 5
    // scenes in the build list, 4 is the last index accepted.
    world().log().error("cannot load scene " + std::to_string(level) + ": not in the build list");
    return;
  }
  setActive(SwordSelectionCanvas, false);
  setActive(loadingScrenCanvas, true);
  setActive(player1, false);
  setActive(player2, false);
  currentState = MainMenuState::LoadingScreen;
  // Set before the routine starts, because showProgress() takes an empty loadingProgress to mean
  // that loading is over.
  loadingProgress = scenes.loadSceneAsync(level);
  startRoutine(showProgress());
}

// A scene that could not be read never switches; the player gets the sword
// screen back instead of a bar that stays full forever.
void MainMenuScript::backFromFailedLoad() {
  // The build index is read for the log before the reset drops the progress object.
  world().log().error("could not load scene " + std::to_string(loadingProgress->buildIndex));
  loadingProgress.reset();
  // showProgress() has just put the counter at 100; without this, the next attempt would begin
  // with a full bar.
  counter = 0.0f;
  setActive(loadingScrenCanvas, false);
  setActive(SwordSelectionCanvas, true);
  currentState = MainMenuState::SwordSelectionScreen;
  setPlayerProperties();
}

// Moves the bar by frames, not by the real state of the load: 30 frames bring it to 60, 40 more to
// 80, and then about 400 to 100, so it slows down instead of stopping early. The routine ends as
// soon as the load reports done, wherever the bar stands.
Routine MainMenuScript::showProgress() {
  while (true) {
    if (!loadingProgress || loadingProgress->isDone) {
      counter = 100.0f;
      // A failure is noticed only after isDone is set, so a failed load that is not yet done keeps
      // the bar running.
      if (loadingProgress && loadingProgress->failed) backFromFailedLoad();
      co_return;
    }
    // The counter runs from 0 to 100 and the fill from 0 to 1, so 45 fills 0.45 of the image.
    if (loadingImage) loadingImage->fillAmount = counter / 100.0f;
    if (counter < 60.0f) {
      counter += 2.0f;
    } else if (counter < 80.0f) {
      counter += 0.5f;
    } else if (counter < 100.0f) {
      counter += 0.05f;
    }
    // Hands control back until the next frame; without it the loop would spin inside one frame.
    co_await NextFrame{};
  }
}

// The names are plain strings that repeat the members' spelling, odd ones such as
// loadingScrenCanvas included. Renaming a member does not change the string beside it.
void MainMenuScript::reflect(ClassBuilder<MainMenuScript>& c) {
  c.field("click", &MainMenuScript::click)
      .field("socialMediaLinks", &MainMenuScript::socialMediaLinks)
      .field("currentState", &MainMenuScript::currentState)
      .field("playerSelectionCanvas", &MainMenuScript::playerSelectionCanvas)
      .field("playScreenCanvas", &MainMenuScript::playScreenCanvas)
      .field("modeSelectionCanvas", &MainMenuScript::modeSelectionCanvas)
      .field("settingsScreenCanvas", &MainMenuScript::settingsScreenCanvas)
      .field("SwordSelectionCanvas", &MainMenuScript::SwordSelectionCanvas)
      .field("levelScreenCanvas", &MainMenuScript::levelScreenCanvas)
      .field("loadingScrenCanvas", &MainMenuScript::loadingScrenCanvas)
      .field("player1", &MainMenuScript::player1)
      .field("player1Panel", &MainMenuScript::player1Panel)
      .field("player1buyButton", &MainMenuScript::player1buyButton)
      .field("player1Price", &MainMenuScript::player1Price)
      .field("player1PriceText", &MainMenuScript::player1PriceText)
      .field("player2", &MainMenuScript::player2)
      .field("player2Panel", &MainMenuScript::player2Panel)
      .field("player2buyButton", &MainMenuScript::player2buyButton)
      .field("player2Price", &MainMenuScript::player2Price)
      .field("player2PriceText", &MainMenuScript::player2PriceText)
      .field("playerSelectionPlayButton", &MainMenuScript::playerSelectionPlayButton)
      .field("PlayerSelectionCurrentCash", &MainMenuScript::PlayerSelectionCurrentCash)
      .field("playerSelectNoAdPanel", &MainMenuScript::playerSelectNoAdPanel)
      .field("playerSelectNotEnoughMoneyPanel", &MainMenuScript::playerSelectNotEnoughMoneyPanel)
      .field("soundOnOff", &MainMenuScript::soundOnOff)
      .field("vibrationControl", &MainMenuScript::vibrationControl)
      .field("graphicControlSlider", &MainMenuScript::graphicControlSlider)
      .field("graphicControlSliderValue", &MainMenuScript::graphicControlSliderValue)
      .field("levelLocks", &MainMenuScript::levelLocks)
      .field("levelObjectives", &MainMenuScript::levelObjectives)
      .field("levelUnclearedIndicator", &MainMenuScript::levelUnclearedIndicator)
      .field("levelObjectiveText", &MainMenuScript::levelObjectiveText)
      .field("selectedLevel", &MainMenuScript::selectedLevel)
      .field("swordName", &MainMenuScript::swordName)
      .field("damageValueText", &MainMenuScript::damageValueText)
      .field("staminaCostValueText", &MainMenuScript::staminaCostValueText)
      .field("swordPriceText", &MainMenuScript::swordPriceText)
      .field("selectButton", &MainMenuScript::selectButton)
      .field("buyButton", &MainMenuScript::buyButton)
      .field("cashLeftText", &MainMenuScript::cashLeftText)
      .field("spPlayer1", &MainMenuScript::spPlayer1)
      .field("spPlayer2", &MainMenuScript::spPlayer2)
      .field("player1Swords", &MainMenuScript::player1Swords)
      .field("player2Swords", &MainMenuScript::player2Swords)
      .field("loadingImage", &MainMenuScript::loadingImage)
      .field("practiselevelNum", &MainMenuScript::practiselevelNum)
      .field("survivalLevelNum", &MainMenuScript::survivalLevelNum)
      .field("zombieLevelNum", &MainMenuScript::zombieLevelNum)
      .field("noInternet", &MainMenuScript::noInternet)
      .field("noCashPanel", &MainMenuScript::noCashPanel)
      .field("counter", &MainMenuScript::counter)
      .field("swordCounter1", &MainMenuScript::swordCounter1)
      .field("swordCounter2", &MainMenuScript::swordCounter2)
      .field("playerCounter", &MainMenuScript::playerCounter);
  // Some of these operations, such as Off, Effect and updateLevels, are also called directly by
  // the code above, so a change to one affects both uses.
  c.op("playerScreeOptions", &MainMenuScript::playerScreeOptions)
      .op("playScreenOptions", &MainMenuScript::playScreenOptions)
      .op("settingScreenOptions", &MainMenuScript::settingScreenOptions)
      .op("graphicsControlFunction", &MainMenuScript::graphicsControlFunction)
      .op("switchSoundStatus", &MainMenuScript::switchSoundStatus)
      .op("modeSelectionOptions", &MainMenuScript::modeSelectionOptions)
      .op("levelScreenOption", &MainMenuScript::levelScreenOption)
      .op("selectLevel", &MainMenuScript::selectLevel)
      .op("SwordScreenOptions", &MainMenuScript::SwordScreenOptions)
      .op("buttonClick", &MainMenuScript::buttonClick)
      .op("resetPlayerPanel", &MainMenuScript::resetPlayerPanel)
      .op("setPlayerProperties", &MainMenuScript::setPlayerProperties)
      .op("increaseCash", &MainMenuScript::increaseCash)
      .op("Effect", &MainMenuScript::Effect)
      .op("Off", &MainMenuScript::Off)
      .op("updateLevels", &MainMenuScript::updateLevels)
      .op("showProgress", &MainMenuScript::showProgress);
}

}  // namespace sf
