// The game killed at every commit of its profile, and at random moments,
// while it plays a first run, two purchases, a rewarded ad, a level clear and
// a survival kill: every restart finds each action whole or not at all, and
// nothing it had committed lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../prefs/prefs_fixture.h"
#include "app/runner/game.h"
#include "app/runner/playtest_runner.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

using sf::test::fileRows;

// Cash can be followed by hand: 2500 plus 1000 from the first run, less 2000 for the character, is
// 1500; less 1000 for the sword, plus 300 for the ad, is 800; the level clear brings 1800.
// wholeActions uses the same amounts, so a changed price or reward has to be changed in both.
constexpr const char* kActions = R"(pref cash 2500
scene 0
frames 2
click /CharacterCanvas/Next
click /CharacterCanvas/Panel2/Buy
expect-pref cash == 1500
click /CharacterCanvas/GoOn
click /PlayCanvas/Play
click /ModeCanvas/Survival
click /SwordCanvas/Next
click /SwordCanvas/Buy
expect-pref player2SwordBought1 == 1
online true
click /SwordCanvas/Ad
frames 2
ad finish
frames 2
expect-pref cash == 800
scene 1
frames 5
call /LevelRig shooterGameController LevelClear
expect-pref cash == 1800
scene 12
seconds 4.1
call /Enemy1 Character kill
frames 2
expect-pref killsCount == 1
)";

// Plays the actions on `dir`; `observer` sees every commit.
void play(const fs::path& dir, const std::function<void(sf::Prefs::CommitPoint)>& observer) {
  sf::AppOptions o;
  o.profileDir = dir;
  o.headlessScript = "actions.play";
  auto game = sf::makeGame(o);
  // Set before the script's first tick, so the commits of its actions are numbered from the start.
  game->world().prefs().setCommitObserver(observer);
  sf::PlaytestRunner runner;
  if (!runner.loadText(kActions, "actions.play", *game)) {
    ADD_FAILURE() << runner.message();
    return;
  }
  // The cap of 20000 steps, about 333 seconds of game time, ends a script that hangs. The fixed
  // step helps each run commit in the same order, which the comparison by commit number depends
  // on.
  for (int i = 0; i < 20000 && runner.tick(*game) == sf::PlaytestRunner::Status::Running; ++i)
    game->world().step(1.0f / 60.0f);
  EXPECT_EQ(runner.status(), sf::PlaytestRunner::Status::Passed) << runner.message();
}

// "key=type:int:real;" rows as key -> value.
std::map<std::string, double> parse(const std::string& rows) {
  // For "cash=int:1500:;" the text between the two colons is 1500. A float row leaves that part
  // empty and the number after the second colon is taken. Keys must not contain '=' or ';', and a
  // row with neither number would make stod throw.
  std::map<std::string, double> out;
  std::istringstream in(rows);
  std::string row;
  while (std::getline(in, row, ';')) {
    const auto eq = row.find('=');
    const auto colon = row.find(':', eq);
    const auto second = row.find(':', colon + 1);
    const std::string i = row.substr(colon + 1, second - colon - 1);
    out[row.substr(0, eq)] = std::stod(i.empty() ? row.substr(second + 1) : i);
  }
  return out;
}

// What each action writes must be there all together or not at all.
std::string wholeActions(const std::string& rows) {
  const auto v = parse(rows);
  auto has = [&](const char* k) { return v.count(k) != 0; };
  auto get = [&](const char* k) { return has(k) ? v.at(k) : 0.0; };
  std::string bad;
  // Six settings must appear together with the FirstTime mark: all six with it, none without it.
  // The cash of the first run is covered by the sum below.
  int firstRunKeys = 0;
  for (const char* k :
       {"Sound", "levelsCleared", "graphicsValue", "vibrate", "player1Purchased", "player1SwordBought0"})
    firstRunKeys += has(k);
  if (firstRunKeys != (has("FirstTime") ? 6 : 0)) bad += "first run torn; ";
  if (get("player2Purchased") != get("player2SwordBought0")) bad += "character purchase torn; ";
  if (has("cash")) {
    // A missing "finished" reads as 0 through get, so the key must also be present before the ad
    // counts as paid.
    const bool adPaid = has("finished") && get("finished") == 0;
    // Each flag stands for one action and its amount. With only FirstTime set the sum is 3500;
    // with everything done it is 2500 + 1000 - 2000 - 1000 + 300 + 1000 = 1800. An action that
    // saved its flag without its money, or the reverse, misses the sum.
    const double want = 2500 + 1000 * has("FirstTime") - 2000 * get("player2Purchased") -
                        1000 * get("player2SwordBought1") + 300 * adPaid + 1000 * (get("levelsCleared") == 2);
    if (get("cash") != want)
      bad += "cash " + std::to_string(get("cash")) + " for " + std::to_string(want) + "; ";
  } else if (!v.empty()) {
    // The script stores cash before anything else, so other keys without it mean a lost write.
    bad += "values without cash; ";
  }
  if (has("killsCount") && (!has("highKillsCount") || get("highKillsCount") < get("killsCount")))
    bad += "kill count torn; ";
  return bad;
}

class ProfileKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("sf-kill-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    // The file after each commit of an undisturbed run.
    play(dir_, [&](sf::Prefs::CommitPoint at) {
      if (at == sf::Prefs::CommitPoint::After) states_.push_back(fileRows(dir_ / "profile.db"));
    });
    // With fewer commits the script has not done its work, and the kill tests would prove little.
    ASSERT_GE(states_.size(), 10u);
    for (std::size_t k = 0; k < states_.size(); ++k)
      ASSERT_EQ(wholeActions(states_[k]), "") << "commit " << k + 1;
    // The empty state in front makes states_[k] the file after k commits; fileRows gives "" too
    // while there is no file.
    states_.insert(states_.begin(), "");
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Plays in a child that kills itself when `observer` says so; pipes each
  // finished commit's number to the parent.
  pid_t start(const fs::path& dir, std::function<bool(int commit, sf::Prefs::CommitPoint)> killAt,
              int& pipeOut) {
    int fds[2];
    // ASSERT macros need a void function, so failure is returned as -1 and the callers check it.
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      int commits = 0;
      play(dir, [&](sf::Prefs::CommitPoint at) {
        if (at == sf::Prefs::CommitPoint::After) ++commits;
        // Before a commit the counter still holds the previous number, so one is added: around the
        // third commit killAt gets 3 both times. The kill comes ahead of the report, so a commit
        // killed right after it finished is never announced.
        if (killAt(commits + (at == sf::Prefs::CommitPoint::Before), at)) kill(getpid(), SIGKILL);
        if (at == sf::Prefs::CommitPoint::After && write(fds[1], &commits, sizeof commits) != sizeof commits)
          _exit(4);
      });
      // Returning would carry the child on into the test and its TearDown, which deletes the
      // folder the parent is about to examine.
      _exit(0);
    }
    close(fds[1]);
    pipeOut = fds[0];
    return child;
  }

  // The restart after a kill: the store opens it cleanly and it holds one of
  // the states of the undisturbed run, at least the last commit reported.
  std::size_t restart(const fs::path& dir, int pipeIn, pid_t child) {
    // The child is awaited before its pipe is read, so the pipe's buffer must hold all its
    // numbers; they are four bytes each.
    int status = 0;
    waitpid(child, &status, 0);
    int reported = 0, n;
    while (read(pipeIn, &n, sizeof n) == sizeof n) reported = n;
    close(pipeIn);
    // Read before a store opens the file, so the comparison sees what the kill left and not what
    // opening may change.
    const std::string rows = fileRows(dir / "profile.db");
    // One past the last index means no match; callers that use the result as an index must check
    // it first.
    std::size_t at = states_.size();
    for (std::size_t k = 0; k < states_.size(); ++k) {
      if (states_[k] == rows) at = k;
    }
    EXPECT_LT(at, states_.size()) << "a state the game never committed: " << rows << " ("
                                  << wholeActions(rows) << ")";
    EXPECT_GE(at, static_cast<std::size_t>(reported)) << "commit " << reported << " lost";
    sf::Log log;
    log.setEcho(false);
    sf::Prefs p(log);
    EXPECT_TRUE(p.open(dir));
    // The message is built only when the check fails, and then the log has at least one record.
    EXPECT_EQ(log.errorCount(), 0u) << log.records().back().text;
    p.close();
    fs::remove_all(dir);
    return at;
  }

  fs::path dir_;
  std::vector<std::string> states_;  // [0] before the first commit
};

TEST_F(ProfileKillTest, KillAtEveryCommitLeavesTheStateBeforeOrAfterIt) {
  const int commits = static_cast<int>(states_.size()) - 1;
  RecordProperty("commits", commits);
  for (int k = 1; k <= commits; ++k) {
    for (const auto point : {sf::Prefs::CommitPoint::Before, sf::Prefs::CommitPoint::After}) {
      SCOPED_TRACE("commit " + std::to_string(k) +
                   (point == sf::Prefs::CommitPoint::Before ? " before" : " after"));
      int in = -1;
      const pid_t child = start(
          dir_, [&](int commit, sf::Prefs::CommitPoint at) { return commit == k && at == point; }, in);
      ASSERT_GT(child, 0);
      const std::size_t at = restart(dir_, in, child);
      // Killed before commit 3 the file must hold state 2, killed after it state 3; restart alone
      // would accept any known state from the last report on.
      EXPECT_EQ(at, static_cast<std::size_t>(point == sf::Prefs::CommitPoint::Before ? k - 1 : k));
    }
  }
}

// SF_KILL_ROUNDS raises the count for a long run.
TEST_F(ProfileKillTest, RandomKillsLoseNothingAndTearNothing) {
  const char* env = std::getenv("SF_KILL_ROUNDS");
  // Text that is not a number gives 0, and then no random rounds run.
  const int rounds = env ? std::atoi(env) : 12;
  const auto t0 = std::chrono::steady_clock::now();
  {
    int in = -1;
    const pid_t child = start(
        dir_, [](int, sf::Prefs::CommitPoint) { return false; }, in);
    ASSERT_GT(child, 0);
    // An undisturbed child must reach the last state. Its time, restart check included, sets the
    // range for the delays below.
    ASSERT_EQ(restart(dir_, in, child), states_.size() - 1);
  }
  const auto runTime =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  // A fixed seed repeats the same delays, though where each kill lands still depends on the
  // machine.
  std::mt19937 rng(16);
  std::uniform_int_distribution<long> when(0, runTime.count());
  std::size_t seenStates = 0;
  std::vector<bool> seen(states_.size());
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int in = -1;
    const pid_t child = start(
        dir_, [](int, sf::Prefs::CommitPoint) { return false; }, in);
    ASSERT_GT(child, 0);
    usleep(static_cast<useconds_t>(when(rng)));
    // The child may have finished already; it is not reaped until restart, so its pid cannot yet
    // belong to another process.
    kill(child, SIGKILL);
    const std::size_t at = restart(dir_, in, child);
    if (at < seen.size() && !seen[at]) {
      seen[at] = true;
      ++seenStates;
    }
  }
  RecordProperty("states_seen", static_cast<int>(seenStates));
}

}  // namespace
