/*
 * Drives the main menu without a scene file: the fixture creates the objects the menu refers to,
 * wires them by hand and steps the world once. The tests then call the menu's numbered option
 * methods directly, as a button would. What a call did is read back from the profile, the current
 * state, the active flags and the label texts. The profile is the shared state: a test writes it
 * before build() when the menu must start from it, and after build() when a later call must pick
 * up the change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/LevelButtonLock.h"
#include "frontend/MainMenuScript.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"
#include "support/game_world.h"

namespace sf {
namespace {

using State = MainMenuScript::MainMenuState;

// A menu wired in code: every screen, both characters, three swords each.
class MenuTest : public test::GameTest {
 protected:
  // Creates the object at the root, because active() and label() find it again by a slash and its
  // name. A second object of the same name would make those lookups ambiguous.
  SceneObject& obj(const std::string& name, bool active = true) {
    SceneObject& o = world->createObject(name);
    o.setActive(active);
    return o;
  }
  Text& text(const std::string& name) { return obj(name).addComponent<Text>(); }

  // Builds the menu; `before` runs on the profile first.
  MainMenuScript& build() {
    SceneObject& root = obj("Menu");
    root.addComponent<AudioSource>();
    m = &root.addComponent<MainMenuScript>();
    m->click = "click";
    m->playerSelectionCanvas = &obj("CharacterCanvas");
    // Only the character screen starts active, so a canvas found active later was opened by the
    // menu.
    m->playScreenCanvas = &obj("PlayCanvas", false);
    m->modeSelectionCanvas = &obj("ModeCanvas", false);
    m->settingsScreenCanvas = &obj("SettingsCanvas", false);
    m->SwordSelectionCanvas = &obj("SwordCanvas", false);
    m->levelScreenCanvas = &obj("LevelCanvas", false);
    m->loadingScrenCanvas = &obj("LoadingCanvas", false);
    m->player1 = &obj("Player1");
    m->player2 = &obj("Player2", false);
    m->player1Panel = &obj("Panel1");
    m->player2Panel = &obj("Panel2", false);
    m->player1buyButton = &obj("Buy1");
    m->player2buyButton = &obj("Buy2");
    m->player1PriceText = &obj("Price1");
    m->player2PriceText = &obj("Price2");
    m->player1Price = 0;
    // The price that SecondCharacterPurchase probes from both sides: 1500 in cash is enough, 1499
    // is not.
    m->player2Price = 1500;
    m->playerSelectionPlayButton = &obj("GoOn").addComponent<Button>();
    m->PlayerSelectionCurrentCash = &text("CashCharacter");
    m->cashLeftText = &text("CashSword");
    m->playerSelectNoAdPanel = &obj("NoAd1", false);
    m->playerSelectNotEnoughMoneyPanel = &obj("NoMoney1", false);
    m->noInternet = &obj("NoAd2", false);
    m->noCashPanel = &obj("NoMoney2", false);
    m->soundOnOff = {&obj("SoundOn"), &obj("SoundOff")};
    m->vibrationControl = {&obj("VibOn"), &obj("VibOff")};
    Slider& slider = obj("Slider").addComponent<Slider>();
    m->graphicControlSlider = &slider;
    // Eight levels, with lists indexed from 0 and texts counted from 1: level 3 has its lock, mark
    // and text at index 2, and the text reads "objective 3".
    for (int i = 0; i < 8; ++i) {
      m->levelLocks.emplace_back(&obj("Lock" + std::to_string(i)));
      m->levelUnclearedIndicator.emplace_back(&obj("Mark" + std::to_string(i)));
      m->levelObjectives.push_back("objective " + std::to_string(i + 1));
    }
    m->levelObjectiveText = &text("Objective");
    m->swordName = &text("SwordName");
    m->damageValueText = &text("Damage");
    m->staminaCostValueText = &text("Stamina");
    m->swordPriceText = &text("SwordPrice");
    m->selectButton = &obj("Select");
    m->buyButton = &obj("BuySword");
    for (int c = 0; c < 2; ++c) {
      auto& sp = c == 0 ? m->spPlayer1 : m->spPlayer2;
      // The sword data and the stage models are separate lists joined by index, so both must grow
      // together in this loop.
      auto& models = c == 0 ? m->player1Swords : m->player2Swords;
      for (int i = 0; i < 3; ++i) {
        const std::string id = std::to_string(c + 1) + "_" + std::to_string(i);
        MainMenuScript::swordProperties s;
        s.swordImage = &obj("Picture" + id, false).addComponent<Image>();
        s.swordName = "Sword " + id;
        s.damageValue = std::to_string(10 * (i + 1));
        s.staminaCostValue = std::to_string(i + 2);
        // Prices are 0, 400 and 800 for swords 0, 1 and 2. SwordBrowseBuyAndSelect relies on the
        // 800 and on the damage of 30 that sword 2 gets above.
        s.swordPrice = 400 * i;
        sp.push_back(s);
        models.emplace_back(&obj("Model" + id, false));
      }
    }
    m->loadingImage = &obj("Bar").addComponent<Image>();
    // These numbers lie outside the levels 1 to 8, so a stored LoadLevel shows which mode was
    // chosen.
    m->practiselevelNum = 11;
    m->survivalLevelNum = 12;
    m->zombieLevelNum = 13;
    // The first step comes after all the wiring, so what the menu does in its first frame finds
    // its references set. The tests depend on that frame having run when build() returns.
    frame();
    return *m;
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world->step(1.0f / 60.0f);
  }
  Prefs& prefs() { return world->prefs(); }
  // Reads the object's own flag, not whether its parents are active: a child can count as active
  // here while its canvas is hidden.
  bool active(const char* name) { return world->find(std::string("/") + name)->activeSelf(); }
  const std::string& label(const char* name) {
    return world->find(std::string("/") + name)->getComponent<Text>()->text;
  }

  MainMenuScript* m = nullptr;
};

TEST_F(MenuTest, FirstStartFillsProfileOnceAndOpensOnCharacterOne) {
  world->device().setListenerVolume(0.4f);
  // Cash that is already there must be kept: the first start adds 1000 to it, so 250 becomes 1250.
  // Tests that build on an empty profile therefore start with 1000.
  prefs().setInt(keys::Cash, 250);
  build();
  EXPECT_EQ(prefs().getInt(keys::Cash), 1250);
  EXPECT_EQ(prefs().getInt(keys::FirstTime), 1);
  EXPECT_EQ(prefs().getInt(keys::swordBought(0, 0)), 1);
  EXPECT_TRUE(prefs().hasKey(keys::PlayerSelected));
  EXPECT_EQ(m->currentState, State::playerSelectionScreen);
  // The volume was set before the menu started and must come through its start unchanged.
  EXPECT_FLOAT_EQ(world->device().listenerVolume(), 0.4f);
  EXPECT_TRUE(active("Player1"));
  EXPECT_FALSE(active("Player2"));
  EXPECT_TRUE(active("Model1_0"));
  EXPECT_FALSE(active("Buy1"));
  EXPECT_TRUE(m->playerSelectionPlayButton->interactable);
  EXPECT_EQ(label("CashCharacter"), "1250");
}

TEST_F(MenuTest, SecondCharacterPurchase) {
  struct Case {
    int cash;
    bool bought;
  };
  for (Case c : {Case{1500, true}, Case{1499, false}, Case{4000, true}}) {
    SCOPED_TRACE(c.cash);
    // Without renew() the purchase made in the 1500 case would still stand in the 1499 case, which
    // expects Player2Purchased to be 0.
    renew();
    // Marking the first start as done keeps its 1000 cash from being added. Otherwise the 1499
    // case would begin with 2499 and the purchase would go through.
    prefs().setInt(keys::FirstTime, 1);
    prefs().setInt(keys::Player1Purchased, 1);
    prefs().setInt(keys::Cash, c.cash);
    build();
    m->playerScreeOptions(1);
    // Browsing alone already writes the selection, before the character is owned. The disabled
    // play button is what keeps the player from going on with an unowned one.
    EXPECT_EQ(prefs().getInt(keys::PlayerSelected), 1);
    EXPECT_TRUE(active("Player2"));
    EXPECT_FALSE(m->playerSelectionPlayButton->interactable);
    m->playerScreeOptions(2);
    EXPECT_EQ(prefs().getInt(keys::Player2Purchased), c.bought ? 1 : 0);
    // Buying the character also gives its sword 0, so a new owner has a weapon. Both indexes of
    // swordBought count from 0, hence character 1 here.
    EXPECT_EQ(prefs().getInt(keys::swordBought(1, 0)), c.bought ? 1 : 0);
    EXPECT_EQ(prefs().getInt(keys::Cash), c.bought ? c.cash - 1500 : c.cash);
    EXPECT_EQ(active("NoMoney1"), !c.bought);
    EXPECT_EQ(m->playerSelectionPlayButton->interactable, c.bought);
    // Owned: a second press charges nothing.
    const int cash = prefs().getInt(keys::Cash);
    // The 4000 case gives this press its meaning: 2500 is left after the purchase, enough for
    // another 1500, so only ownership can stop a second charge.
    if (c.bought) m->playerScreeOptions(2);
    EXPECT_EQ(prefs().getInt(keys::Cash), cash);
    // With two characters the same option goes back to the first one, which is owned, so the play
    // button works again whether or not the second was bought.
    m->playerScreeOptions(1);
    EXPECT_EQ(prefs().getInt(keys::PlayerSelected), 0);
    EXPECT_TRUE(active("Player1"));
    EXPECT_TRUE(m->playerSelectionPlayButton->interactable);
  }
}

TEST_F(MenuTest, SwordBrowseBuyAndSelect) {
  build();  // 1000 cash
  m->modeSelectionOptions(0);
  EXPECT_EQ(m->currentState, State::SwordSelectionScreen);
  EXPECT_EQ(prefs().getInt(keys::LoadLevel), 11);
  EXPECT_EQ(label("SwordName"), "Sword 1_0");
  EXPECT_TRUE(active("Select"));
  EXPECT_FALSE(active("BuySword"));
  m->SwordScreenOptions(1);  // previous from 0 wraps to 2
  EXPECT_EQ(m->swordCounter1, 2);
  EXPECT_TRUE(active("Picture1_2"));
  EXPECT_FALSE(active("Picture1_0"));
  EXPECT_TRUE(active("Model1_2"));
  EXPECT_EQ(label("SwordPrice"), "800");
  EXPECT_EQ(label("Damage"), "30");
  EXPECT_TRUE(active("BuySword"));
  m->SwordScreenOptions(2);  // next from 2 wraps to 0
  EXPECT_EQ(m->swordCounter1, 0);
  m->SwordScreenOptions(1);
  // One short of the price of 800: the purchase must be refused, the notice shown and the sword
  // left unbought. The exact price set further down must succeed and leave 0.
  prefs().setInt(keys::Cash, 799);
  m->SwordScreenOptions(4);
  EXPECT_TRUE(active("NoMoney2"));
  EXPECT_EQ(prefs().getInt(keys::swordBought(0, 2)), 0);
  prefs().setInt(keys::Cash, 800);
  m->SwordScreenOptions(4);
  EXPECT_EQ(prefs().getInt(keys::Cash), 0);
  EXPECT_EQ(prefs().getInt(keys::swordBought(0, 2)), 1);
  EXPECT_EQ(label("CashSword"), "0");
  EXPECT_TRUE(active("Select"));
  EXPECT_FALSE(active("BuySword"));
  // Enough cash for the same sword again, so an unchanged balance shows that ownership prevents
  // the charge, not a lack of money.
  prefs().setInt(keys::Cash, 800);
  m->SwordScreenOptions(4);  // owned: not charged again
  EXPECT_EQ(prefs().getInt(keys::Cash), 800);
  m->SwordScreenOptions(5);
  EXPECT_EQ(m->currentState, State::ModeSelectionScreen);
  EXPECT_FALSE(active("Player1"));
  m->modeSelectionOptions(2);
  EXPECT_EQ(m->swordCounter1, 2);  // the sword last browsed comes back
  EXPECT_EQ(prefs().getInt(keys::LoadLevel), 12);
  m->SwordScreenOptions(3);
  // The choice is stored even though the load that follows is refused.
  EXPECT_EQ(prefs().getInt(keys::Player1SwordSelected), 2);
  // This world has no build list: the load is refused and the screen stays.
  EXPECT_EQ(m->currentState, State::SwordSelectionScreen);
  EXPECT_TRUE(world->log().contains("not in the build list"));
  // Counts the eight SwordScreenOptions calls above, the refused purchase and the press on an
  // owned sword among them. The two modeSelectionOptions calls add no sound, so adding a sword
  // call to this test means raising the number.
  EXPECT_EQ(world->audio().played().size(), 8u);  // every sword option clicks
}

TEST_F(MenuTest, LevelScreenFromProgress) {
  // Hidden locks follow the stored number up to the eight that exist, hidden marks follow one
  // less, and LoadLevel is the number itself but at least 1. For 3 that gives 3 locks, 2 marks and
  // level 3. For 30 both lists stop at 8 while LoadLevel stays 30, so loops over the lists must be
  // bounded by their size.
  struct Case {
    int cleared;  // -1: absent
    int locksHidden, marksHidden, loadLevel;
  };
  for (Case c :
       {Case{1, 1, 0, 1}, Case{3, 3, 2, 3}, Case{-1, 0, 0, 1}, Case{8, 8, 7, 8}, Case{30, 8, 8, 30}}) {
    SCOPED_TRACE(c.cleared);
    renew();
    build();
    // Progress is changed after build() on purpose: the level screen must read it when it opens,
    // not keep a value from the start. An absent key must leave every lock showing and still
    // choose level 1.
    if (c.cleared < 0) {
      prefs().deleteKey(keys::LevelsCleared);
    } else {
      prefs().setInt(keys::LevelsCleared, c.cleared);
    }
    m->modeSelectionOptions(1);
    EXPECT_EQ(m->currentState, State::LevelSelectionScreen);
    int locks = 0, marks = 0;
    for (auto& l : m->levelLocks) locks += l->activeSelf() ? 0 : 1;
    for (auto& l : m->levelUnclearedIndicator) marks += l->activeSelf() ? 0 : 1;
    EXPECT_EQ(locks, c.locksHidden);
    EXPECT_EQ(marks, c.marksHidden);
    EXPECT_EQ(prefs().getInt(keys::LoadLevel), c.loadLevel);
    // There are objective texts for levels 1 to 8 only, so the case with level 30 makes no claim
    // about the label.
    if (c.loadLevel <= 8) {
      EXPECT_EQ(label("Objective"), "objective " + std::to_string(c.loadLevel));
    }
  }
}

TEST_F(MenuTest, SelectLevelRaisesBeforeIndexing) {
  build();
  struct Case {
    int clicked, stored;
    const char* objective;
  };
  // Clicks count from 1 and the text is taken at one less. 0 and -4 are raised to 1 before that,
  // or the index would be negative. 9 is stored as it is but has no text, so the label keeps what
  // it had.
  for (Case c : {Case{2, 2, "objective 2"}, Case{0, 1, "objective 1"}, Case{-4, 1, "objective 1"},
                 Case{9, 9, "objective 1"}}) {
    SCOPED_TRACE(c.clicked);
    // Puts a known text back before each case, since the case for 9 checks that the label is left
    // alone.
    m->levelObjectiveText->text = "objective 1";
    m->selectLevel(c.clicked);
    EXPECT_EQ(prefs().getInt(keys::LoadLevel), c.stored);
    EXPECT_EQ(label("Objective"), c.objective);
    EXPECT_EQ(m->currentState, State::SwordSelectionScreen);
  }
}

TEST_F(MenuTest, LevelButtonFollowsItsLock) {
  build();
  SceneObject& lock = obj("LockX");
  // The button is created inactive and activated once its lock is wired. No frame runs before the
  // click below, so the lock has to take hold on activation itself.
  SceneObject& button = obj("LevelX", false);
  button.addComponent<Button>();
  button.addComponent<LevelButtonLock>().lockOverlay = &lock;
  button.setActive(true);
  EXPECT_FALSE(button.getComponent<Button>()->click());
  lock.setActive(false);
  // A lock that is hidden later is noticed in the next step, not at the moment it changes.
  frame();
  EXPECT_TRUE(button.getComponent<Button>()->interactable);
}

TEST_F(MenuTest, SettingsKeepGraphicsWhenSliderDoesNotMove) {
  build();
  // The slider already sits at 0.5, so setting it raises no notification.
  m->graphicControlSlider->value = 0.5f;
  m->playScreenOptions(1);
  EXPECT_EQ(m->currentState, State::SettingsScreen);
  m->settingScreenOptions(1);
  EXPECT_EQ(prefs().getInt(keys::GraphicsValue), 1);
  EXPECT_EQ(world->device().qualityLevel(), 1);
  EXPECT_EQ(m->currentState, State::PlayScreen);

  struct Case {
    float slider;
    int g;
  };
  // Both bounds are exclusive: above 0.7 gives quality 2, above 0.3 gives 1, and the rest gives 0.
  // Each bound is tried at its exact value and just over it.
  for (Case c : {Case{0.71f, 2}, Case{0.7f, 1}, Case{0.31f, 1}, Case{0.3f, 0}}) {
    m->playScreenOptions(1);
    // The slider is set after the screen opens, because opening places it from the stored setting.
    // Writing the value sends no notification, so graphicsControlFunction() is called by hand to
    // pass it on.
    m->graphicControlSlider->value = c.slider;
    m->graphicsControlFunction();
    m->settingScreenOptions(1);
    EXPECT_EQ(prefs().getInt(keys::GraphicsValue), c.g) << c.slider;
    EXPECT_EQ(world->device().qualityLevel(), c.g);
  }
  // Leaving reads the mirror, not a slider moved without a notification.
  m->playScreenOptions(1);  // opens at 0.0 from the last case
  m->graphicControlSlider->value = 1.0f;
  m->settingScreenOptions(1);
  EXPECT_EQ(prefs().getInt(keys::GraphicsValue), 0);
  // From the level screen the quality level decides the slider.
  world->device().setQualityLevel(2);
  // The stored value and the device's quality level disagree here, so a slider at 1.0 can only
  // have come from quality level 2.
  prefs().setInt(keys::GraphicsValue, 1);
  m->levelScreenOption(2);
  EXPECT_FLOAT_EQ(m->graphicControlSlider->value, 1.0f);
  m->settingScreenOptions(3);
  EXPECT_EQ(prefs().getInt(keys::Sound), 0);
  EXPECT_FLOAT_EQ(world->device().listenerVolume(), 0.0f);
  EXPECT_FALSE(active("SoundOn"));
  EXPECT_TRUE(active("SoundOff"));
  m->settingScreenOptions(5);
  EXPECT_EQ(prefs().getInt(keys::Vibrate), 0);
  EXPECT_TRUE(active("VibOff"));
  m->settingScreenOptions(1);
  // Leaving settings leads to the play screen even though they were opened from the level screen.
  EXPECT_EQ(m->currentState, State::PlayScreen);
  EXPECT_TRUE(active("PlayCanvas"));
}

TEST_F(MenuTest, SwitchSoundFromAbsent) {
  build();
  // An absent sound key counts as off, so the first switch turns sound on and the second turns it
  // off.
  prefs().deleteKey(keys::Sound);
  m->switchSoundStatus();
  EXPECT_EQ(prefs().getInt(keys::Sound), 1);
  EXPECT_TRUE(active("SoundOn"));
  EXPECT_FLOAT_EQ(world->device().listenerVolume(), 1.0f);
  m->switchSoundStatus();
  EXPECT_EQ(prefs().getInt(keys::Sound), 0);
  EXPECT_FALSE(active("SoundOn"));
}

TEST_F(MenuTest, RewardedAdOfferAndPayout) {
  build();
  world->device().setInternetReachable(false);
  m->playerScreeOptions(3);
  m->SwordScreenOptions(6);
  // Without a connection no ad may be requested: the request flag stays absent and each screen
  // shows its own notice.
  EXPECT_FALSE(prefs().hasKey(keys::RewardAdCallDB));
  EXPECT_TRUE(active("NoAd1"));
  EXPECT_TRUE(active("NoAd2"));
  // 125 frames are about 2.08 seconds. By then the sword screen's notice has closed itself, while
  // the character screen's stays open.
  frame(125);
  EXPECT_FALSE(active("NoAd2"));
  EXPECT_TRUE(active("NoAd1"));
  world->device().setInternetReachable(true);
  m->SwordScreenOptions(6);
  EXPECT_EQ(prefs().getInt(keys::RewardAdCallDB), 1);
  // Stands for an ad watched to its end. The payout is 300 on top of the 1000 from the first
  // start, and the flag goes back to 0 so that one ad pays once.
  prefs().setInt(keys::Finished, 1);
  frame(3);
  EXPECT_EQ(prefs().getInt(keys::Cash), 1300);
  EXPECT_EQ(prefs().getInt(keys::Finished), 0);
  EXPECT_EQ(label("CashCharacter"), "1300");
}

TEST_F(MenuTest, LoadingBarIsPacedAndRunsWithTimeStopped) {
  build();
  // With the time scale at 0 the bar can move only if its routine does not wait for scaled game
  // time.
  world->time().timeScale = 0.0f;
  m->loadingProgress = std::make_shared<AsyncLoad>();
  m->startRoutine(m->showProgress());  // its first step runs at once
  frame(29);
  // The step at the start and these 29 make 30 steps for 60 points, 2 a step on average. The next
  // 40 steps add only 20, or 0.5 a step.
  EXPECT_FLOAT_EQ(m->counter, 60.0f);
  frame(40);
  EXPECT_FLOAT_EQ(m->counter, 80.0f);
  // The fill trails the counter by one step of 0.5: the counter is at 80 while the bar shows 79.5
  // of 100.
  EXPECT_NEAR(m->loadingImage->fillAmount, 0.795f, 1e-4);
  m->loadingProgress->isDone = true;
  frame(2);
  EXPECT_FLOAT_EQ(m->counter, 100.0f);
}

TEST_F(MenuTest, FailedLoadGivesTheSwordScreenBack) {
  build();
  m->modeSelectionOptions(0);
  // Sets up by hand the state a running load would leave, because this world has no build list to
  // load from.
  m->SwordSelectionCanvas->setActive(false);
  m->loadingScrenCanvas->setActive(true);
  m->currentState = State::LoadingScreen;
  auto load = std::make_shared<AsyncLoad>();
  m->loadingProgress = load;
  m->startRoutine(m->showProgress());
  frame(3);
  // Both flags are set before the next step, so the routine sees a load that has ended and failed,
  // not one that succeeded.
  load->failed = true;
  load->isDone = true;
  frame();
  EXPECT_EQ(m->currentState, State::SwordSelectionScreen);
  EXPECT_TRUE(active("SwordCanvas"));
  EXPECT_FALSE(active("LoadingCanvas"));
  EXPECT_TRUE(active("Player1"));
  EXPECT_TRUE(world->log().contains("could not load scene"));
}

TEST_F(MenuTest, ScreenTransitions) {
  build();
  m->playerScreeOptions(0);
  EXPECT_EQ(m->currentState, State::PlayScreen);
  m->playScreenOptions(0);
  EXPECT_EQ(m->currentState, State::ModeSelectionScreen);
  EXPECT_FALSE(active("Player1"));
  m->modeSelectionOptions(1);
  // Settings opened from here must close the level canvas as well, which the check on LevelCanvas
  // below confirms.
  m->levelScreenOption(2);  // settings from the level screen
  m->settingScreenOptions(1);
  EXPECT_TRUE(active("PlayCanvas"));
  EXPECT_FALSE(active("LevelCanvas"));
  m->playScreenOptions(0);
  m->modeSelectionOptions(1);
  m->levelScreenOption(0);
  EXPECT_EQ(m->currentState, State::SwordSelectionScreen);
  m->SwordScreenOptions(5);
  EXPECT_TRUE(active("ModeCanvas"));
  // Both characters are checked, because the sword screen just left shows one of them and the mode
  // screen shows none.
  EXPECT_FALSE(active("Player1"));
  EXPECT_FALSE(active("Player2"));
  m->modeSelectionOptions(3);
  EXPECT_TRUE(active("Player1"));
  m->playScreenOptions(4);
  EXPECT_EQ(m->currentState, State::playerSelectionScreen);
  const std::size_t clicks = world->audio().played().size();
  m->levelScreenOption(9);
  EXPECT_TRUE(world->log().contains("Invalid entry in level screen options"));
  // An unknown option still clicks and logs its message, but must leave the state and the canvas
  // alone.
  EXPECT_EQ(world->audio().played().size(), clicks + 1);
  EXPECT_EQ(m->currentState, State::playerSelectionScreen);
  EXPECT_TRUE(active("CharacterCanvas"));
  m->socialMediaLinks.rate = "javascript:alert(1)";
  m->socialMediaLinks.sharelink = "https://example.org/share";
  m->playScreenOptions(3);
  m->playScreenOptions(5);
  // Of the two links set above, only the one with the https scheme reaches the device. The
  // assertion on the size also protects the index below.
  ASSERT_EQ(world->device().openedLinks().size(), 1u);
  EXPECT_EQ(world->device().openedLinks()[0], "https://example.org/share");
}

}  // namespace
}  // namespace sf
