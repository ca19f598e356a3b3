/*
 * Exercises the mission rules and the scene singleton base in a simulated world that moves on in
 * steps of a sixtieth of a second. The mission tests set their options first, build the level,
 * trigger a rule, and then advance scaled time to just before and just after its delay. The
 * verdict shows first as a message and later as the game controller's state. The singleton tests
 * need no level and step the world so that destroyed objects are really gone.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "level/Singleton.h"
#include "level_fixture.h"
#include "platform/scene_manager.h"

namespace sf::test {
namespace {

using GS = shooterGameController::GameState;

// The options must be set before build(), because configure() copies them once while the level is
// being wired. A test that changes a rule later writes to the controller directly.
class MissionTest : public LevelTest {
 protected:
  void configure(levelController& l) override {
    l.isTimeLimited = timeLimited;
    l.timeLimit = timeLimit;
    l.isKillsLimited = true;
    l.enemiesToKill = 3;
    l.isWrongKillprohibited = wrongKillProhibited;
    l.isPractiseMode = practise;
  }
  bool timeLimited = false;
  float timeLimit = 0.0f;
  bool wrongKillProhibited = true;
  bool practise = false;
};

// The first tick falls at the start and not a second later, so a limit of 1 reads "0" after
// build() and fails at once. Game over follows two seconds after the message.
TEST_F(MissionTest, TimerOfOneFailsAtOnce) {
  timeLimited = true;
  timeLimit = 1.0f;
  build();
  EXPECT_TRUE(active(lc->levelTimePanel));
  EXPECT_EQ(lc->levelTimerText->text, "0");
  EXPECT_EQ(message->text, "System Rebooted Mission Failed");
  EXPECT_FALSE(lc->isInvoking("calculateTime"));
  seconds(2.1f);
  EXPECT_EQ(gm->currentState, GS::isGameOver);
}

// The limit runs 2.5, 1.5, 0.5, -0.5 in whole steps. At 0.5 the mission is still on, since failure
// needs a value of zero or less.
TEST_F(MissionTest, TimerShowsShortestDecimals) {
  timeLimited = true;
  timeLimit = 2.5f;
  build();
  EXPECT_EQ(lc->levelTimerText->text, "1.5");
  seconds(1.0f);
  EXPECT_EQ(lc->levelTimerText->text, "0.5");
  EXPECT_NE(message->text, "System Rebooted Mission Failed");
  seconds(1.0f);
  EXPECT_EQ(lc->levelTimerText->text, "-0.5");
  EXPECT_EQ(message->text, "System Rebooted Mission Failed");
}

TEST_F(MissionTest, TimerFreezesWhilePaused) {
  timeLimited = true;
  timeLimit = 60.0f;
  build();
  EXPECT_EQ(lc->levelTimerText->text, "59");
  gm->pauseGame();
  // Ten seconds' worth of frames, none of which may count because the time scale is 0.
  frames(600);
  EXPECT_EQ(lc->levelTimerText->text, "59");
  gm->pauseMenu(2);
  seconds(1.0f);
  EXPECT_EQ(lc->levelTimerText->text, "58");
}

// Two delays in a row: the message appears 8 seconds after the third kill and the level clears 2
// seconds later. The checks sit at 7.9, 8.1, 9.9 and 10.1 seconds.
TEST_F(MissionTest, ThirdTargetKillClearsTenSecondsLater) {
  build();
  lc->enemyIsKilled();
  lc->enemyIsKilled();
  lc->enemyIsKilled();
  seconds(7.9f);
  EXPECT_FALSE(active(lc->messagePanel));
  seconds(0.2f);
  EXPECT_TRUE(active(lc->messagePanel));
  EXPECT_EQ(message->text, "Mission Completed");
  lc->enemyIsKilled();  // a second verdict, ignored once the level is clear
  seconds(1.8f);
  EXPECT_EQ(gm->currentState, GS::isGamePlay);
  seconds(0.2f);
  EXPECT_EQ(gm->currentState, GS::isLevelClear);
}

TEST_F(MissionTest, WrongKillWaitsOutAPause) {
  build();
  lc->wrongKillPenalty();
  EXPECT_EQ(message->text, "Killing The Wrong Person Was Not The Plan");
  seconds(1.0f);
  gm->pauseGame();
  // Thirty seconds of paused frames, far beyond the 8 second delay. Played time is 1.0 + 6.9 = 7.9
  // seconds before the resumed check and 8.1 at the last one.
  frames(30 * 60);
  EXPECT_EQ(gm->currentState, GS::isPause);
  gm->pauseMenu(2);
  seconds(6.9f);
  EXPECT_EQ(gm->currentState, GS::isGamePlay);
  seconds(0.2f);
  EXPECT_EQ(gm->currentState, GS::isGameOver);
}

// With the reference cleared the error is logged, yet the same game controller still ends the
// game, so the verdict must not depend on that field staying filled.
TEST_F(MissionTest, EmptyGameManagerIsReportedAndTheVerdictStillLands) {
  build();
  lc->gameManager = nullptr;
  lc->wrongKillPenalty();
  seconds(8.1f);
  EXPECT_EQ(gm->currentState, GS::isGameOver);
  EXPECT_TRUE(world->log().contains("gameManager is empty"));
}

TEST_F(MissionTest, RulesWhoseFlagIsOffDoNothing) {
  wrongKillProhibited = false;
  build();
  lc->wrongKillPenalty();
  lc->playerReachedDistination();
  lc->playerEnteredInEnemyCheckRadius();
  // Longer than the 8 second wait of a wrong kill, so a verdict that was merely delayed would show
  // up here.
  seconds(9.0f);
  EXPECT_FALSE(active(lc->messagePanel));
  EXPECT_EQ(gm->currentState, GS::isGamePlay);
}

TEST_F(MissionTest, DestinationAndSpotted) {
  build();
  lc->isDestinationSurvivalMission = true;
  lc->playerReachedDistination();
  EXPECT_EQ(message->text, "Mission Complete");
  seconds(2.1f);
  EXPECT_EQ(gm->currentState, GS::isLevelClear);

  renew();
  // build() appends to this list. Without the clear, the new controller would receive the earlier
  // level's two entries ahead of its own.
  playerObjects.clear();
  build();
  lc->isStealthMission = true;
  lc->playerEnteredInEnemyCheckRadius();
  EXPECT_EQ(message->text, "Been Spotted, Was Never An Option");
  seconds(2.1f);
  EXPECT_EQ(gm->currentState, GS::isGameOver);
}

// Health is written directly, so the two frames give the death time to be noticed. The last three
// seconds outlast the two second delay of a failed mission and show that none was started.
TEST_F(MissionTest, PractiseDeathRestoresHealthAfterFiveSeconds) {
  practise = true;
  build();
  Character* ch = players[0]->getComponent<Character>();
  ch->currentHealth = 0.0f;
  frames(2);
  EXPECT_FALSE(active(lc->messagePanel));
  seconds(4.9f);
  EXPECT_LE(ch->currentHealth, 0.0f);
  seconds(0.2f);
  EXPECT_EQ(ch->currentHealth, 100.0f);
  seconds(3.0f);
  EXPECT_EQ(gm->currentState, GS::isGamePlay);
}

TEST_F(MissionTest, HealthRestoreSkipsWithoutAPlayer) {
  practise = true;
  build();
  lc->regeneratePlayer();
  // The player goes while the five second restore is still pending, so the delayed step has to
  // cope with a missing object.
  world->destroy(*players[0]);
  seconds(5.5f);
  EXPECT_EQ(gm->currentState, GS::isGamePlay);
}

// The scene singleton base, on a type of its own.
class Solo final : public Singleton<Solo> {
 public:
  static void reflect(ClassBuilder<Solo>& c) { c.field("Persistent", &Solo::Persistent); }
};
// Names a template that does not exist, which drives Instance() into its failure path.
class FromPrefab final : public Singleton<FromPrefab> {
 public:
  static PrefabAttribute prefab() { return PrefabAttribute("no_such_template"); }
  static void reflect(ClassBuilder<FromPrefab>&) {}
};

class SingletonTest : public ::testing::Test, public TestWorld {
 protected:
  SingletonTest() {
    // Both types are registered before renew(), so the world that the tests use is created with
    // them known.
    registry.add<Solo>();
    registry.add<FromPrefab>();
    renew();
  }
};

TEST_F(SingletonTest, DuplicatesAreRemovedKeepingTheFirst) {
  Solo& a = world->createObject("A").addComponent<Solo>();
  world->createObject("B").addComponent<Solo>();
  // Two components in the scene do not yet make an instance. The first call of Instance() picks
  // one, here the one added first.
  EXPECT_FALSE(Solo::Instantiated(*world));
  EXPECT_EQ(Solo::Instance(*world), &a);
  EXPECT_TRUE(
      world->log().contains("There is more than one instance of Singleton of type \"Solo\". Keeping the "
                            "first one. Destroying the others."));
  world->step(1.0f / 60.0f);
  EXPECT_EQ(world->find("B"), nullptr);
  EXPECT_EQ(Solo::Instance(*world), &a);
}

TEST_F(SingletonTest, CreatedWhenMissingAndEmptyOnceDestroyed) {
  Solo* made = Solo::Instance(*world);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->object().name(), "Solo");
  made->Touch();
  EXPECT_EQ(Solo::Instance(*world), made);
  world->destroy(made->object());
  world->step(1.0f / 60.0f);
  EXPECT_TRUE(Solo::Destroyed(*world));
  // Once destroyed, the singleton stays empty and is not created again, which keeps a late caller
  // from bringing it back.
  EXPECT_EQ(Solo::Instance(*world), nullptr);
  EXPECT_EQ(world->find("Solo"), nullptr);
}

TEST_F(SingletonTest, LaterDuplicateDestroysItself) {
  Solo* first = Solo::Instance(*world);
  world->createObject("Late").addComponent<Solo>();
  world->step(1.0f / 60.0f);
  EXPECT_EQ(world->find("Late"), nullptr);
  EXPECT_EQ(Solo::Instance(*world), first);
}

TEST_F(SingletonTest, MissingPrefabIsReportedAndRetried) {
  EXPECT_EQ(FromPrefab::Instance(*world), nullptr);
  EXPECT_TRUE(world->log().contains(
      "Could not find Prefab \"no_such_template\" on Resources for Singleton of type \"FromPrefab\"."));
  EXPECT_FALSE(FromPrefab::Instantiated(*world));
}

// The destroyed mark belongs to a world and not to the type, so a new world can create its
// instance again.
TEST_F(SingletonTest, ANewWorldStartsAfresh) {
  Solo* made = Solo::Instance(*world);
  world->destroy(made->object());
  world->step(1.0f / 60.0f);
  EXPECT_TRUE(Solo::Destroyed(*world));
  renew();
  EXPECT_FALSE(Solo::Destroyed(*world));
  EXPECT_NE(Solo::Instance(*world), nullptr);
}

TEST_F(SingletonTest, PersistentInstanceOutlivesASceneChange) {
  // Created dormant so that Persistent is already set when the component wakes.
  SceneObject& keeper = world->createDormant("Keeper", nullptr);
  keeper.addComponent<Solo>().Persistent = true;
  keeper.wake();
  EXPECT_TRUE(Solo::Instantiated(*world));
  Solo* kept = Solo::Instance(*world);
  ASSERT_EQ(&kept->object(), &keeper);
  world->createObject("Scenery");

  const auto dir = std::filesystem::temp_directory_path() / ("sf_singleton_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "next.yaml";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(file) << "objects:\n  - name: NextScene\n";
  ASSERT_TRUE(world->scenes().loadSceneFile(file));
  world->step(1.0f / 60.0f);
  std::filesystem::remove_all(dir);

  EXPECT_EQ(world->find("Scenery"), nullptr);
  EXPECT_NE(world->find("NextScene"), nullptr);
  EXPECT_EQ(world->find("Keeper"), &keeper);
  EXPECT_EQ(Solo::Instance(*world), kept);
}

}  // namespace
}  // namespace sf::test
