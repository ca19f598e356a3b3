/*
 * Drives the game controller through its public calls and menu numbers, and checks the state, the
 * panels, the saved settings and the simulated device. Most tests write settings, build the level
 * from the fixture and then act, because the choice of character, sword and graphics is read when
 * the level wakes. Pausing and clearing the level stop scaled time, so tests step plain frames
 * while time stands still. No scenes are listed in the fixture's world, which makes menu loads
 * fail and leaves the objects there for inspection. One later test loads the shipped build list
 * instead.
 */
#include <cstdlib>
#include <filesystem>

#include "level_fixture.h"
#include "platform/device.h"
#include "platform/packages/SkyCamera.h"
#include "platform/scene_manager.h"

namespace sf::test {
namespace {

using GS = shooterGameController::GameState;

TEST_F(LevelTest, ChosenCharacterAndSwordComeIn) {
  struct Case {
    int selected, sword1, sword2;
    int character, sword;
  };
  // Columns are the saved character, the two saved swords, and the expected character and sword.
  // The sword setting of the other character is ignored: {1, 0, 2} gives character 1 with sword 2.
  // A saved character of 2 lies past the end and falls to the second one.
  const Case cases[] = {{0, 1, 2, 0, 1}, {1, 0, 2, 1, 2}, {2, 0, 2, 1, 2}};
  for (const Case& c : cases) {
    renew();
    playerObjects.clear();
    prefs().setInt("playerSelected", c.selected);
    prefs().setInt("player1SwordSelected", c.sword1);
    prefs().setInt("player2SwordSelected", c.sword2);
    build();
    EXPECT_EQ(gm->player.get(), players[c.character]);
    EXPECT_TRUE(players[c.character]->activeSelf());
    EXPECT_FALSE(players[1 - c.character]->activeSelf());
    ASSERT_TRUE(gm->swordSelected);
    EXPECT_EQ(gm->swordSelected.get(), playerObjects[c.character].swords[c.sword].get());
    EXPECT_TRUE(gm->swordSelected->activeSelf());
    EXPECT_EQ(gm->CamObj->parent(), players[c.character]);
    // The fixture never fills this reference, so the controller has to find the rules object
    // itself.
    EXPECT_EQ(gm->levelControllerManager.get(), lc);
  }
}

TEST_F(LevelTest, GraphicsAtStart) {
  // The saved value 5 is out of range and ends at the top quality, 2. The lowest quality also
  // switches off the sky camera and the sky dome.
  for (auto [g, quality, sky] : {std::tuple{0, 0, false}, {1, 1, true}, {5, 2, true}}) {
    renew();
    playerObjects.clear();
    prefs().setInt("graphicsValue", g);
    build();
    EXPECT_EQ(world->device().qualityLevel(), quality) << g;
    EXPECT_EQ(gm->tod_Camera->isEnabled(), sky) << g;
    EXPECT_EQ(gm->skyDorm->activeSelf(), sky) << g;
  }
}

TEST_F(LevelTest, PauseStopsTimeOnceAndShowsSettings) {
  prefs().setInt("Sound", 1);
  prefs().setInt("vibrate", 0);
  prefs().setInt("graphicsValue", 2);
  build();
  gm->pauseGame();
  EXPECT_EQ(gm->currentState, GS::isPause);
  EXPECT_EQ(world->time().timeScale, 0.0f);
  EXPECT_TRUE(active(gm->pausePanel));
  EXPECT_FALSE(active(gm->objectsToBeDisabled[0]));
  EXPECT_FALSE(stickImage->isEnabled());
  EXPECT_TRUE(active(gm->soundOnOff[0]));
  EXPECT_FALSE(active(gm->soundOnOff[1]));
  EXPECT_FALSE(active(gm->vibrationControl[0]));
  EXPECT_TRUE(active(gm->vibrationControl[1]));
  EXPECT_EQ(gm->graphicControlSlider->value, 1.0f);
  // Hidden by hand, so that a second pause doing its work again would show the panel and be
  // noticed.
  gm->pausePanel->setActive(false);
  gm->pauseGame();  // already paused: nothing
  EXPECT_FALSE(active(gm->pausePanel));
}

TEST_F(LevelTest, ResumeReadsTheSliderMirror) {
  // The values sit at the edges of the ranges: 0.3 still counts as low, 0.31 is medium and 0.71 is
  // high.
  for (auto [mirror, g, sky] : {std::tuple{0.3f, 0, false}, {0.31f, 1, true}, {0.71f, 2, true}}) {
    renew();
    playerObjects.clear();
    build();
    gm->pauseGame();
    gm->graphicControlSlider->setValue(mirror);
    // The change handler is called by hand here. Resuming then turns the value it took over into
    // the saved setting and the device quality.
    gm->graphicsControlFunction();
    gm->pauseMenu(2);
    EXPECT_EQ(gm->currentState, GS::isGamePlay);
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_EQ(world->device().qualityLevel(), g);
    EXPECT_EQ(prefs().getInt("graphicsValue"), g);
    EXPECT_EQ(gm->skyDorm->activeSelf(), sky);
  }
}

TEST_F(LevelTest, UntouchedSliderKeepsTheGraphicsSetting) {
  // The slider opens at 0.5 for "graphicsValue" 1, a value it may already hold.
  prefs().setInt("graphicsValue", 1);
  build();
  // Already the value that pausing will write, so opening the panel does not change the slider.
  // Resuming must still save 1, even if no change was ever signalled.
  gm->graphicControlSlider->value = 0.5f;
  gm->pauseGame();
  gm->pauseMenu(2);
  EXPECT_EQ(prefs().getInt("graphicsValue"), 1);
  EXPECT_EQ(world->device().qualityLevel(), 1);
}

TEST_F(LevelTest, ResumeKeepsTimerUiOnlyInTimedMissions) {
  build();
  gm->pauseGame();
  gm->pauseMenu(2);
  EXPECT_TRUE(active(gm->objectsToBeDisabled[0]));
  // This mission has no time limit, so the timer display at index 1 stays hidden while the pause
  // button comes back.
  EXPECT_FALSE(active(gm->objectsToBeDisabled[1]));
  EXPECT_TRUE(stickImage->isEnabled());
  lc->isTimeLimited = true;
  gm->pauseGame();
  gm->pauseMenu(2);
  EXPECT_TRUE(active(gm->objectsToBeDisabled[1]));
  // A single element: resume must not reach for a second one.
  gm->objectsToBeDisabled.resize(1);
  // Without a time limit resuming would hide index 1, which no longer exists after the resize.
  lc->isTimeLimited = false;
  gm->pauseGame();
  gm->pauseMenu(2);
  EXPECT_TRUE(active(gm->objectsToBeDisabled[0]));
}

TEST_F(LevelTest, PauseOptionsWriteSettings) {
  build();
  gm->pauseGame();
  // Options 3 and 4 turn sound on and off, and 5 and 6 do the same for vibration. They act at once
  // and leave the game paused.
  gm->pauseMenu(4);
  EXPECT_EQ(prefs().getInt("Sound"), 0);
  EXPECT_EQ(world->device().listenerVolume(), 0.0f);
  EXPECT_FALSE(active(gm->soundOnOff[0]));
  gm->pauseMenu(3);
  EXPECT_EQ(prefs().getInt("Sound"), 1);
  EXPECT_EQ(world->device().listenerVolume(), 1.0f);
  EXPECT_TRUE(active(gm->soundOnOff[0]));
  gm->pauseMenu(6);
  EXPECT_EQ(prefs().getInt("vibrate"), 0);
  EXPECT_TRUE(active(gm->vibrationControl[1]));
  gm->pauseMenu(5);
  EXPECT_EQ(prefs().getInt("vibrate"), 1);
  gm->pauseMenu(9);  // not an option
  EXPECT_EQ(gm->currentState, GS::isPause);
}

TEST(ShooterGameControllerRules, ProgressAndNextLevel) {
  struct Case {
    int level, cleared;
    bool raises;
  };
  // Progress rises when the level played equals the saved progress and that number is below 8.
  // Replaying an earlier level, as in {3, 5}, changes nothing, and {8, 8} is already at the top.
  const Case cases[] = {{3, 3, true}, {3, 5, false}, {8, 8, false},
                        {7, 7, true}, {1, 1, true},  {1, 2, false}};
  for (const Case& c : cases) EXPECT_EQ(shooterGameController::raisesProgress(c.level, c.cleared), c.raises);
  // Level 10 is the last one and wraps round to 1.
  EXPECT_EQ(shooterGameController::nextLevel(10), 1);
  EXPECT_EQ(shooterGameController::nextLevel(9), 10);
  EXPECT_EQ(shooterGameController::nextLevel(1), 2);
}

// The two endings are not symmetrical. After game over a level clear is ignored and pays nothing,
// while game over still takes effect after a level clear and leaves both panels showing. Clearing
// pays 1000, so 100 becomes 1100.
TEST_F(LevelTest, LevelClearAndGameOverOrder) {
  prefs().setInt("cash", 100);
  build();
  gm->gameOver();
  gm->LevelClear();  // ignored after game over
  EXPECT_EQ(gm->currentState, GS::isGameOver);
  EXPECT_FALSE(active(gm->levelClearPanel));
  EXPECT_EQ(prefs().getInt("cash"), 100);
  EXPECT_EQ(gm->gameOverScoreText->text, "100");

  renew();
  playerObjects.clear();
  prefs().setInt("cash", 100);
  build();
  gm->LevelClear();
  EXPECT_EQ(prefs().getInt("cash"), 1100);
  EXPECT_EQ(gm->levelClearScoreText->text, "1100");
  EXPECT_EQ(world->time().timeScale, 0.0f);
  gm->gameOver();
  EXPECT_TRUE(active(gm->levelClearPanel));
  EXPECT_TRUE(active(gm->gameOverPanel));
  EXPECT_EQ(gm->currentState, GS::isGameOver);
}

// The flag is picked up by the frame update, which must run even with time stopped. It pays 300
// and resets the flag, so the five extra frames pay nothing more.
TEST_F(LevelTest, RewardedAdPaysOncePerFlagWhilePaused) {
  prefs().setInt("cash", 1000);
  build();
  gm->pauseGame();
  prefs().setInt("finished", 1);
  frames(1);
  EXPECT_EQ(prefs().getInt("cash"), 1300);
  EXPECT_EQ(prefs().getInt("finished"), 0);
  for (Text* t :
       {gm->pausePanelScoreText.get(), gm->levelClearScoreText.get(), gm->gameOverScoreText.get()}) {
    EXPECT_EQ(t->text, "1300");
  }
  frames(5);
  EXPECT_EQ(prefs().getInt("cash"), 1300);
}

TEST_F(LevelTest, RewardRequestOffline) {
  build();
  world->device().setInternetReachable(false);
  gm->levelClearMenu(3);
  EXPECT_FALSE(prefs().hasKey("RewardAdCallDB"));
  EXPECT_TRUE(active(gm->NoInternetConnection));
  // The notice hides itself after two seconds of scaled time. The menu is called here without
  // clearing the level, so time is still running.
  seconds(2.1f);
  EXPECT_FALSE(active(gm->NoInternetConnection));
  world->device().setInternetReachable(true);
  gm->levelClearMenu(3);
  EXPECT_EQ(prefs().getInt("RewardAdCallDB"), 1);
}

// Practise mode is off by default here, so a death shows the message at once and ends the game two
// seconds later.
TEST_F(LevelTest, DeathOutsidePractiseFailsTheMission) {
  build();
  gm->playerIsDead(players[0]);
  EXPECT_TRUE(active(lc->messagePanel));
  EXPECT_EQ(message->text, "Mission Failed");
  seconds(1.9f);
  EXPECT_EQ(gm->currentState, GS::isGamePlay);
  seconds(0.2f);
  EXPECT_EQ(gm->currentState, GS::isGameOver);
}

TEST_F(LevelTest, FailedLoadGivesThePanelBack) {
  build();  // no build list here: every load fails
  gm->pauseGame();
  gm->pauseMenu(0);
  // The failure is handled over the following frames, so the panels are checked after them and not
  // straight after the menu call.
  frames(2);
  EXPECT_EQ(gm->currentState, GS::isPause);
  EXPECT_FALSE(active(gm->loadingPanel));
  EXPECT_TRUE(active(gm->pausePanel));
  EXPECT_TRUE(world->log().contains("could not be loaded"));
  gm->gameOver();
  gm->gameOverMenu(1);
  frames(2);
  EXPECT_EQ(gm->currentState, GS::isGameOver);
}

TEST_F(LevelTest, OnlyReloadsDropTheCharacterAndInventory) {
  enum Menu { Pause, Clear, Over };
  struct Case {
    Menu menu;
    int action;
    bool drops;
  };
  // Action 0 keeps both objects, while action 1, and action 2 on the clear menu, drop them. With
  // no character saved, the chosen one is Player1, so that is the one looked up.
  const Case cases[] = {{Pause, 0, false}, {Pause, 1, true}, {Clear, 0, false}, {Clear, 1, true},
                        {Clear, 2, true},  {Over, 0, false}, {Over, 1, true}};
  for (const Case& c : cases) {
    renew();
    playerObjects.clear();
    build();
    gm->inventory = &world->createObject("Inventory");
    if (c.menu == Pause) gm->pauseMenu(c.action);
    if (c.menu == Clear) gm->levelClearMenu(c.action);
    if (c.menu == Over) gm->gameOverMenu(c.action);
    frames(1);  // no build list here: the load fails, the drop has happened all the same
    EXPECT_EQ(world->find("/Level/Player1") == nullptr, c.drops) << c.menu << c.action;
    EXPECT_EQ(world->find("Inventory") == nullptr, c.drops) << c.menu << c.action;
  }
}

TEST_F(LevelTest, LoadingBarPaces) {
  build();
  // A handmade load that finishes when the test says so.
  gm->loadingProgress = std::make_shared<AsyncLoad>();
  gm->toFillImage = &obj("Bar").addComponent<Image>();
  world->time().timeScale = 0.0f;  // the bar runs behind a panel that stopped time
  gm->startRoutine(gm->showProgress());
  frames(120);
  // Two seconds of frames bring the counter to 60, about 30 a second. It then waits at 80, however
  // long the load takes, and jumps to 100 on the frame after isDone is set. The fill is the
  // counter divided by 100.
  EXPECT_NEAR(gm->counter, 60.0f, 0.06f);
  frames(400);
  EXPECT_NEAR(gm->counter, 80.0f, 0.05f);
  EXPECT_NEAR(gm->toFillImage->fillAmount, 0.8f, 0.01f);
  gm->loadingProgress->isDone = true;
  frames(1);
  EXPECT_EQ(gm->counter, 100.0f);
}

TEST_F(LevelTest, CashControls) {
  prefs().setInt("cash", 10);
  build();
  gm->increaseCash();
  EXPECT_EQ(prefs().getInt("cash"), 510);
  EXPECT_EQ(gm->levelClearScoreText->text, "510");
  gm->Effect();
  EXPECT_EQ(gm->gameOverScoreText->text, "510");
  prefs().setInt("vibrate", 1);
  // Flips the saved setting: from 1 to 0 here, and back to 1 below. vibrateFunc() reaches the
  // device just in the second case.
  gm->vibrateManager();
  EXPECT_EQ(prefs().getInt("vibrate"), 0);
  gm->vibrateFunc();
  EXPECT_EQ(world->device().vibrationCount(), 0);
  gm->vibrateManager();
  gm->vibrateFunc();
  EXPECT_EQ(world->device().vibrationCount(), 1);
}

TEST_F(LevelTest, CreatedLoadsTheEnvironmentAndShowsTheFade) {
  renew(shippedConfig());
  ASSERT_TRUE(world->scenes().loadBuildList(shippedContent()));
  ASSERT_TRUE(world->scenes().addFixtureScenes(fixtureScenes()));
  SceneObject& o = obj("Game");
  auto& g = o.addComponent<shooterGameController>();
  g.isLoad = true;
  g.environmentToLoad = "demo";
  g.FadeOBJ = &obj("Fade", false);
  // The environment is loaded during the wake itself, since the checks follow without a frame
  // between. It is added beside the present objects, so Game is still there.
  o.wake();
  EXPECT_NE(world->find("/Beacon"), nullptr);
  EXPECT_NE(world->find("/Game"), nullptr);
  EXPECT_TRUE(g.FadeOBJ->activeSelf());

  // A name the build list does not hold, or none at all, is only reported.
  for (const char* name : {"../scenes/demo", ""}) {
    SceneObject& other = obj("Other");
    auto& h = other.addComponent<shooterGameController>();
    h.isLoad = true;
    h.environmentToLoad = name;
    other.wake();
  }
  EXPECT_TRUE(world->log().contains("environment scene not in the build list: ../scenes/demo"));
  EXPECT_TRUE(world->log().contains("isLoad is set but environmentToLoad is empty"));
}

// The first character's entry points at an object without the package's character.
class BareCharacterTest : public LevelTest {
 protected:
  // Runs once the controller holds its own copy of the list, so the entry is replaced there. The
  // new object shares the players' parent and is woken with the rest of the level.
  void configure(levelController&) override {
    bare = &obj("Bare", false, players[0]->parent());
    gm->playerObjects[0].players = bare;
  }
  SceneObject* bare = nullptr;
};

TEST_F(BareCharacterTest, CharacterWithoutHealthIsReported) {
  build();
  EXPECT_EQ(gm->player.get(), bare);
  EXPECT_TRUE(bare->activeSelf());
  // The character is still chosen and switched on. Just the reference to its health component
  // stays empty, and that is logged.
  EXPECT_FALSE(gm->playerController);
  EXPECT_TRUE(world->log().contains("has no Character; its death goes unheard"));
}

}  // namespace
}  // namespace sf::test
