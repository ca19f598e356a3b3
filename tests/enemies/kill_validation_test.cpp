/*
 * Runs kills through the level's rules and checks what they leave in the level controller, the
 * saved counters, the labels and the fallen enemy. The kill tests set their mode flags, call
 * build(), add enemies and let a frame pass so those start, then report kills by hand. Waiting
 * beyond three seconds shows whether an enemy came back. The second fixture drives smaller parts
 * that keep their own counts: practice figures, a countdown label and groups of students to save,
 * whose progress is kept in the prefs.
 */
#include "../level/level_fixture.h"
#include "enemies/NPCmanager.h"
#include "enemies/enemyController.h"
#include "enemies/killCount.h"
#include "enemies/targetOrNot.h"
#include "platform/animator.h"

namespace sf::test {
namespace {

class KillTest : public LevelTest {
 protected:
  // Reads the two mode flags, so a test must set them before build(). With two kills to go, one
  // right kill leaves 1, which tells a counted kill from an ignored one and from a finished level.
  void configure(levelController& l) override {
    l.isPractiseMode = practise;
    l.isSurvivalMode = survival;
    l.isKillsLimited = true;
    l.enemiesToKill = 2;
    l.isWrongKillprohibited = true;
    l.isBossMission = true;
    // Different from the 100 an ordinary enemy has, so the boss test can tell where the health
    // came from.
    l.bossHealth = 400.0f;
    l.totalKillsText = &label("Kills");
    l.highScoreText = &label("Best");
  }
  // An enemy with its controller; started on the next frame.
  enemyController& enemy(const std::string& name, bool target, Vec3 at = {4, 0, 4}) {
    SceneObject& o = world->createObject(name);
    o.setTag("Enemy");
    o.transform().localPosition = at;
    o.addComponent<Character>();
    auto& e = o.addComponent<enemyController>();
    e.amITarget = target;
    e.regenerationPoint = &world->createObject(name + "Spawn");
    // Far from the default position at x 4, so a return to this point shows in the position.
    e.regenerationPoint->transform().localPosition = {10, 0, 0};
    return e;
  }
  static Character& body(enemyController& e) { return *e.object().getComponent<Character>(); }
  // Empties the health by hand and then reports the kill. The enemy must have a Character, and
  // calling this again for the same enemy reports another kill.
  void kill(enemyController& e) {
    body(e).currentHealth = 0.0f;
    e.validateKill();
  }
  int pref(const char* k) { return prefs().getInt(k); }

  // Both false means story mode; configure() copies them into the level.
  bool practise = false;
  bool survival = false;
};

TEST_F(KillTest, StoryTargetAndWrongKillReachTheRules) {
  build();
  enemyController& t = enemy("Target", true);
  enemyController& bystander = enemy("Bystander", false);
  frames(1);
  kill(t);
  // The limit of 2 less one right kill.
  EXPECT_EQ(lc->enemiesToKill, 1.0f);
  kill(bystander);
  EXPECT_EQ(message->text, "Killing The Wrong Person Was Not The Plan");
  // Longer than the three seconds after which a practise enemy would be back.
  seconds(3.5f);
  EXPECT_LE(body(t).currentHealth, 0.0f);  // story: stays dead
}

TEST_F(KillTest, BossTakesTheLevelsHealth) {
  build();
  enemyController& boss = enemy("Boss", true);
  boss.isHeABoss = true;
  enemyController& minion = enemy("Minion", false);
  frames(1);
  EXPECT_EQ(body(boss).maxHealth, 400.0f);
  EXPECT_EQ(body(boss).currentHealth, 400.0f);
  // The level's boss health goes only to the enemy marked as boss; the minion keeps its 100.
  EXPECT_EQ(body(minion).maxHealth, 100.0f);
}

TEST_F(KillTest, PractiseEnemyReturnsAfterThreeSeconds) {
  practise = true;
  build();
  enemyController& e = enemy("Dummy", true);
  frames(1);
  kill(e);
  // 2.9 s and then 0.2 s more bracket the return at 3 s: still dead at 2.9, alive at 3.1.
  seconds(2.9f);
  EXPECT_LE(body(e).currentHealth, 0.0f);
  seconds(0.2f);
  EXPECT_EQ(body(e).currentHealth, body(e).maxHealth);
  EXPECT_EQ(e.transform().position(), Vec3(10, 0, 0));
  kill(e);  // counts again
  // 2 at the start, less one kill before the return and one after it.
  EXPECT_EQ(lc->enemiesToKill, 0.0f);
}

TEST_F(KillTest, SurvivalCounts) {
  survival = true;
  build();
  enemyController& a = enemy("A", true);
  enemyController& b = enemy("B", false);
  frames(1);
  // The enemies' first frame has put both labels at 0 before any kill is reported.
  EXPECT_EQ(pref("killsCount"), 0);
  EXPECT_EQ(pref("highKillsCount"), 0);
  EXPECT_EQ(lc->totalKillsText->text, "0");
  EXPECT_EQ(lc->highScoreText->text, "0");
  kill(a);
  kill(b);  // a wrong kill counts too
  EXPECT_EQ(pref("killsCount"), 2);
  EXPECT_EQ(pref("highKillsCount"), 2);
  EXPECT_EQ(lc->highScoreText->text, "2");

  // A later run: the count restarts, the best stays; equalling it changes nothing.
  prefs().setInt("highKillsCount", 3);
  // Starting another level enemy sets the count from 2 back to 0 but leaves the stored best of 3
  // alone.
  enemyController& c = enemy("C", true);
  frames(1);
  EXPECT_EQ(pref("killsCount"), 0);
  EXPECT_EQ(pref("highKillsCount"), 3);
  // Reporting the same enemy three times gives 3, equal to the best; only the fourth report raises
  // it to 4.
  for (int i = 0; i < 3; ++i) kill(c);
  EXPECT_EQ(pref("highKillsCount"), 3);
  kill(c);
  EXPECT_EQ(pref("highKillsCount"), 4);
}

TEST_F(KillTest, RespawnLeavesItsObject) {
  practise = true;
  build();
  // Inactive, so only the copy runs.
  SceneObject& drop = world->createObject("Drop");
  drop.setActive(false);
  // Falls at x 2 and height 0. The object it leaves is expected there, raised by 0.7, and not at
  // the regeneration point at x 10.
  enemyController& e = enemy("E", false, {2, 0, 3});
  e.isObjectToInstantiate = true;
  e.objectToInstantiate = &drop;
  frames(1);
  kill(e);
  seconds(3.1f);
  std::vector<SceneObject*> drops;
  for (SceneObject* r : world->roots()) {
    // Matches by the start of the name, since a copy need not carry exactly the original's name,
    // and leaves the original out by address.
    if (r->name().rfind("Drop", 0) == 0 && r != &drop) drops.push_back(r);
  }
  // Stops the test here if the count is wrong, because the next lines index the first element.
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_NEAR(drops[0]->transform().position().y, 0.7f, 1e-5f);
  EXPECT_NEAR(drops[0]->transform().position().x, 2.0f, 1e-5f);
}

// A fallen enemy that leaves a fresh one behind: the newcomer joins the
// run under way, only the level's own enemies start it from 0.
TEST_F(KillTest, RespawnCopyKeepsTheRunsCount) {
  survival = true;
  build();
  // Under an inactive holder, so only the copies run.
  SceneObject& holder = world->createObject("Holder");
  holder.setActive(false);
  SceneObject& reinforcement = world->createObject("Reinforcement", &holder);
  reinforcement.addComponent<Character>();
  reinforcement.addComponent<enemyController>();
  enemyController& e = enemy("E", true);
  e.isObjectToInstantiate = true;
  e.objectToInstantiate = &reinforcement;
  frames(1);
  // Two reported kills mean two returns, and each leaves its own copy: E and two copies make the 3
  // expected below. The original under the inactive holder is not among those found.
  kill(e);
  kill(e);
  seconds(3.1f);
  frames(2);  // the copy has started
  std::vector<enemyController*> all;
  world->findObjectsOfType(all);
  EXPECT_EQ(all.size(), 3u);  // E, and one running copy per respawn
  // The copies have started by now, yet the count is still the 2 from before, unlike after the
  // start of a level enemy.
  EXPECT_EQ(pref("killsCount"), 2);
  EXPECT_EQ(lc->totalKillsText->text, "2");
  enemyController& late = enemy("Late", true);  // a level enemy woken now starts over
  frames(1);
  EXPECT_EQ(pref("killsCount"), 0);
  (void)late;
}

// An enemy with neither a Character nor a regeneration point must still reach the rules, and its
// return must end in a log entry instead of a crash.
TEST_F(KillTest, MisconfiguredEnemyIsReportedAndStillCounts) {
  practise = true;
  build();
  SceneObject& o = world->createObject("Bare");
  auto& e = o.addComponent<enemyController>();
  e.amITarget = true;
  e.isObjectToInstantiate = true;  // but nothing to leave behind
  frames(1);
  EXPECT_TRUE(world->log().contains("enemyController on /Bare: no Character"));
  // Called directly, because kill() would go through the Character that this object lacks.
  e.validateKill();
  EXPECT_EQ(lc->enemiesToKill, 1.0f);
  seconds(3.1f);
  EXPECT_TRUE(world->log().contains("objectToInstantiate is empty"));
}

class PracticeTargetTest : public LevelTest {
 protected:
  // Makes a figure that needs two kills. Several figures may write to the same label, as the right
  // and the wrong one do below.
  targetOrNot& figure(bool target, Text& text) {
    SceneObject& o = world->createObject("Figure");
    auto& f = o.addComponent<targetOrNot>();
    f.amITarget = target;
    f.enemiesToKill = 2;
    f.text = &text;
    return f;
  }
};

TEST_F(PracticeTargetTest, CountsTowardCompletionAndStartsOverInANewScene) {
  Text& t = world->createObject("Label").addComponent<Text>();
  targetOrNot& a = figure(true, t);
  targetOrNot& wrong = figure(false, t);
  a.validateKill();
  EXPECT_EQ(t.text, "");
  wrong.validateKill();
  EXPECT_EQ(t.text, "wrong kill");
  // Second right kill of the two needed. The wrong kill between them did not count, or the text
  // would have changed to completed earlier.
  a.validateKill();
  EXPECT_EQ(t.text, "game completed");
  seconds(2.1f);
  EXPECT_EQ(t.text, "");  // the wrong kill's clear comes anyway

  // The scene is left and loaded again.
  world->clearScene();
  Text& t2 = world->createObject("Label").addComponent<Text>();
  targetOrNot& again = figure(true, t2);
  figure(true, t2);
  again.validateKill();
  EXPECT_EQ(t2.text, "");
  // One kill after the reload, not three: nothing is carried over from the cleared scene.
  EXPECT_EQ(again.enimiesKilled(), 1.0f);
}

TEST_F(PracticeTargetTest, KillCountGoesNegative) {
  SceneObject& o = world->createObject("Count");
  auto& k = o.addComponent<killCount>();
  k.numberOfEnemies = 2;
  k.textToShowCount = &o.addComponent<Text>();
  frames(1);
  EXPECT_EQ(k.textToShowCount->text, "2");
  // Counts 2, 1, 0, -1: there is no floor at zero.
  for (const char* shown : {"1", "0", "-1"}) {
    k.killCountFunction();
    EXPECT_EQ(k.textToShowCount->text, shown);
  }
}

TEST_F(PracticeTargetTest, StudentGroups) {
  SceneObject& player = world->createObject("Hero");
  player.setTag("Player");
  player.transform().localPosition = {0, 0, 5};
  SceneObject& o = world->createObject("Student");
  auto& n = o.addComponent<NPCmanager>();
  n.anim = &o.addComponent<Animator>();
  n.numbofEnemies = 2;
  n.NPCText = &world->createObject("Saved").addComponent<Text>();
  // Stored before the first frame, because the label is filled from it then.
  prefs().setInt("NPCsave", 3);
  frames(1);
  EXPECT_EQ(n.NPCText->text, "Students Saved: 3/5");
  EXPECT_GT(o.transform().forward().z, 0.99f);
  // With groups of two, the first kill changes nothing in the prefs; the second raises 3 to 4 and
  // sets Killnumb back to 0.
  n.enemyKills();
  EXPECT_EQ(prefs().getInt("NPCsave"), 3);
  n.enemyKills();
  EXPECT_EQ(prefs().getInt("NPCsave"), 4);
  EXPECT_EQ(n.Killnumb, 0);
  n.enemyKills();
  n.enemyKills();
  EXPECT_EQ(prefs().getInt("NPCsave"), 5);
  // Five of five are saved, so the label is switched off.
  EXPECT_FALSE(n.NPCText->object().activeSelf());
}

TEST_F(PracticeTargetTest, StudentWaitsForAPlayerAndNeverCompletesAnEmptyGroup) {
  SceneObject& o = world->createObject("Student");
  auto& n = o.addComponent<NPCmanager>();
  n.NPCText = &world->createObject("Saved").addComponent<Text>();
  frames(3);  // no player yet: nothing happens, nothing breaks
  EXPECT_EQ(n.NPCText->text, "");
  SceneObject& player = world->createObject("Hero");
  player.setTag("Player");
  frames(1);
  // The player appeared three frames after the student, so the search goes on until one is found.
  EXPECT_EQ(n.player.get(), &player);
  EXPECT_EQ(n.NPCText->text, "Students Saved: 0/5");
  // The student must get through further frames after losing the player it had found.
  world->destroy(player);
  frames(2);
  for (int i = 0; i < 4; ++i) n.enemyKills();  // numbofEnemies 0: never a group
  EXPECT_EQ(prefs().getInt("NPCsave"), 0);
}

}  // namespace
}  // namespace sf::test
