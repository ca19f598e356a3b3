/*
 * Checks three level scripts that count kills or pick a cast. The training level raises its
 * completion event a set time after a kill; the other two read "characterMenu" when they start,
 * switch on the matching characters and later play the matching cutscenes. That key therefore has
 * to be stored before the frame in which they start.
 */
#include "../scripting/scripting_fixture.h"
#include "enemies/ExtraLevelControl.h"
#include "enemies/Level8Extra.h"
#include "enemies/trainingLevel.h"
#include "platform/packages/CutscenePlayer.h"
#include "platform/prefs.h"

namespace sf::testing {
namespace {

class TrainingLevelTest : public ScriptWorld {};

TEST_F(TrainingLevelTest, EveryKillFromTheGoalOnCompletesAfterTheDelay) {
  auto& t = object("Training").addComponent<trainingLevel>();
  t.numberOfEnemiesToKill = 3;
  t.delayTime = 1.0f;
  int completed = 0;
  t.objectiveComplete.addListener(t.object(), [&](SceneObject*) { ++completed; });
  // Two of three kills: waiting twice the delay brings no completion.
  t.enemyIsKilled();
  t.enemyIsKilled();
  seconds(2.0);
  EXPECT_EQ(completed, 0);
  // Kills three, four and five each reach or pass the goal, so each brings its own completion,
  // three in all. 0.9 s and then 1.1 s bracket the delay of 1 s.
  for (int i = 0; i < 3; ++i) t.enemyIsKilled();
  seconds(0.9);
  EXPECT_EQ(completed, 0);
  seconds(0.2);
  EXPECT_EQ(completed, 3);
  t.activateStoryMode();
  EXPECT_EQ(world->prefs().getInt("trainingMode"), 1);
}

// The extra level opens and ends with the set "characterMenu" chooses.
TEST_F(TrainingLevelTest, ExtraLevelSetsAndEnding) {
  for (int menu : {0, 1}) {
    world->prefs().setInt("characterMenu", menu);
    SceneObject& c1 = object("C1");
    SceneObject& c2 = object("C2");
    SceneObject& t1 = object("T1");
    SceneObject& t2 = object("T2");
    // The first set starts out opposite to what is expected, so the script has to switch it both
    // on and off.
    c1.setActive(menu == 1);
    t1.setActive(menu == 1);
    auto& end1 = object("End1").addComponent<CutscenePlayer>();
    auto& end2 = object("End2").addComponent<CutscenePlayer>();
    end1.cutscene = "extra_ending1";
    end2.cutscene = "extra_ending2";
    auto& x = object("Extra").addComponent<ExtraLevelControl>();
    x.ExtraChar1 = &c1;
    x.ExtraChar2 = &c2;
    x.trigger1 = &t1;
    x.trigger2 = &t2;
    x.CutsceneObject1 = &end1;
    x.CutsceneObject2 = &end2;
    x.numbOfEnemies = 2;
    frames(1);
    EXPECT_EQ(c1.activeSelf(), menu == 0);
    EXPECT_EQ(t1.activeSelf(), menu == 0);
    EXPECT_EQ(c2.activeSelf(), menu == 1);
    EXPECT_EQ(t2.activeSelf(), menu == 1);
    // Only the count reaching the number exactly ends the level.
    x.counter();
    EXPECT_FALSE(end1.isPlaying() || end2.isPlaying());
    x.counter();
    EXPECT_EQ(end1.isPlaying(), menu == 0);
    EXPECT_EQ(end2.isPlaying(), menu == 1);
    // Stopped so that a restart by the third count, which goes past the goal of 2, would be seen.
    end1.stop();
    end2.stop();
    x.counter();
    EXPECT_FALSE(end1.isPlaying() || end2.isPlaying());
  }
  // Nothing is wired here and no goal is given, yet counting goes on without breaking.
  auto& never = object("Never").addComponent<ExtraLevelControl>();
  frames(1);
  for (int i = 0; i < 3; ++i) never.counter();
  EXPECT_EQ(never.count, 3);
}

TEST_F(TrainingLevelTest, BossSetAndUnlock) {
  for (int menu : {0, 1}) {
    world->prefs().setInt("characterMenu", menu);
    SceneObject& fumi = object("Fumi");
    SceneObject& aki = object("Aki");
    auto& l8 = object("L8").addComponent<Level8Extra>();
    l8.FumiBoss = &fumi;
    l8.AkiBoss = &aki;
    l8.cutsceneFumiBoss = {nullptr};  // too short for the unlock: logged, not fatal
    frames(1);
    EXPECT_EQ(fumi.activeSelf(), menu == 0);
    EXPECT_EQ(aki.activeSelf(), menu == 1);
    l8.unlockChar();
    // The unlock is stored even though there is no second cutscene to play.
    EXPECT_EQ(world->prefs().getInt("fumiunlock"), 1);
  }
  // At least one entry for each of the two turns.
  EXPECT_GE(logCount("no boss cutscene"), 2u);
}

// The intro plays at start and the unlock scene on unlock, both from the
// chosen set only.
TEST_F(TrainingLevelTest, BossCutscenesFollowTheChosenSet) {
  for (int menu : {0, 1}) {
    world->prefs().setInt("characterMenu", menu);
    auto cutscene = [&](const char* name, const char* content) -> CutscenePlayer& {
      auto& c = object(name).addComponent<CutscenePlayer>();
      c.cutscene = content;
      return c;
    };
    CutscenePlayer& fumiIntro = cutscene("FumiIntro", "level8_fumi_intro");
    CutscenePlayer& fumiUnlock = cutscene("FumiUnlock", "level8_fumi_unlock");
    CutscenePlayer& akiIntro = cutscene("AkiIntro", "level8_aki_intro");
    CutscenePlayer& akiUnlock = cutscene("AkiUnlock", "level8_aki_unlock");
    auto& l8 = object("L8").addComponent<Level8Extra>();
    // Element 0 is the intro and element 1 the unlock scene, in both lists.
    l8.cutsceneFumiBoss = {&fumiIntro, &fumiUnlock};
    l8.cutsceneAkiBoss = {&akiIntro, &akiUnlock};
    frames(1);
    EXPECT_EQ(fumiIntro.isPlaying(), menu == 0);
    EXPECT_EQ(akiIntro.isPlaying(), menu == 1);
    EXPECT_FALSE(fumiUnlock.isPlaying() || akiUnlock.isPlaying());
    // Stopped so that the check after unlocking can tell that no intro was started again.
    fumiIntro.stop();
    akiIntro.stop();
    l8.unlockChar();
    EXPECT_EQ(fumiUnlock.isPlaying(), menu == 0);
    EXPECT_EQ(akiUnlock.isPlaying(), menu == 1);
    EXPECT_FALSE(fumiIntro.isPlaying() || akiIntro.isPlaying());
    fumiUnlock.stop();
    akiUnlock.stop();
  }
}

}  // namespace
}  // namespace sf::testing
