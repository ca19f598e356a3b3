/*
 * Checks the store's promises about typed values, durability, damaged files, transactions, locks
 * and several copies on one folder. Most tests open a store on the fixture's dir_, change
 * something, then look again through a reopened store or straight into the file. Where a crash or
 * a race matters, forked children run stores of their own and report through pipes and exit codes.
 * Stores are closed by leaving their scope or by close(), and that order counts, because a second
 * store on a folder still in use can only read.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log.h"
#include "prefs_fixture.h"

namespace fs = std::filesystem;

namespace {

using sf::test::fileRows;
using sf::test::PrefsTest;
using sf::test::sqlExec;

TEST_F(PrefsTest, ValuesSurviveReopenWithTheirTypes) {
  {
    sf::Prefs p(log_);
    // Neither folder level exists yet, so open has to create the whole path.
    ASSERT_TRUE(p.open(dir_ / "nested" / "deeper"));
    p.setInt("cash", 12500);
    p.setInt("negative", -7);
    p.setFloat("volume", 0.35f);
    p.setFloat("tiny", 1e-30f);
    // A key pasted into SQL text instead of being bound would end the statement early here, or
    // drop the table.
    p.setInt("it's \"quoted\"; DROP TABLE prefs", 3);
    p.setInt("changesType", 4);
    // The later type replaces the earlier one; after the reopen the key must read as 2.5, not 4.
    p.setFloat("changesType", 2.5f);
    p.setInt("gone", 9);
    p.deleteKey("gone");
  }
  // The writing store left its scope above, so this one reads from disk and takes over as the
  // writer.
  sf::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_ / "nested" / "deeper"));
  EXPECT_EQ(p.getInt("cash"), 12500);
  EXPECT_EQ(p.getInt("negative"), -7);
  EXPECT_EQ(p.getFloat("volume"), 0.35f);
  EXPECT_EQ(p.getFloat("tiny"), 1e-30f);
  EXPECT_EQ(p.getInt("it's \"quoted\"; DROP TABLE prefs"), 3);
  EXPECT_EQ(p.getFloat("changesType"), 2.5f);
  EXPECT_FALSE(p.hasKey("gone"));
  EXPECT_FALSE(p.hasKey("neverSet"));
  EXPECT_EQ(p.getInt("neverSet"), 0);
  EXPECT_EQ(p.getFloat("neverSet"), 0.0f);
  EXPECT_EQ(log_.errorCount(), 0u);
}

TEST_F(PrefsTest, ReadingAcrossTypesGivesTheNumber) {
  sf::Prefs p(log_);  // in memory: the same rules
  // An int read of a float rounds to the nearest whole number and does not truncate: 2.9999998
  // gives 3 and -1.6 gives -2. The half in 2.5 goes up to 3, and 1e20 stops at the int limit.
  struct Case {
    float stored;
    int asInt;
  } cases[] = {{2.9999998f, 3}, {2.4f, 2}, {2.5f, 3}, {-1.6f, -2}, {1e20f, 2147483647}};
  for (const Case& c : cases) {
    p.setFloat("f", c.stored);
    EXPECT_EQ(p.getInt("f"), c.asInt) << c.stored;
  }
  p.setInt("i", 7);
  EXPECT_EQ(p.getFloat("i"), 7.0f);
}

// A child writes a stream of values and reports each one after it returns;
// killed mid-stream, the profile must still open and hold every reported
// one. Several kills at different points in the same profile.
TEST_F(PrefsTest, SigkillMidStreamLosesNoCommittedWrite) {
  const std::size_t killAfter[] = {1, 37, 400, 1500};
  for (std::size_t round = 0; round < std::size(killAfter); ++round) {
    SCOPED_TRACE(killAfter[round]);
    // Rounds share one profile, so the prefix keeps a count left by an earlier round from passing
    // for this one's.
    const std::string prefix = "r" + std::to_string(round) + ".";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      sf::Log log;
      log.setEcho(false);
      sf::Prefs p(log);
      if (!p.open(dir_)) _exit(3);
      for (int i = 0;; ++i) {
        p.setInt(prefix + "count", i);
        p.setFloat(prefix + std::to_string(i), static_cast<float>(i) + 0.5f);
        // The number goes out only after both setters have returned, so a number in the pipe means
        // that its count and its float should be in the file.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    // While the parent held a write end, the reads after the kill would wait forever instead of
    // meeting the end of the stream.
    close(fds[1]);
    std::vector<int> reported;
    int v;
    while (reported.size() < killAfter[round] && read(fds[0], &v, sizeof v) == sizeof v)
      reported.push_back(v);
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped nothing more can arrive, so the next loop drains the numbers it
    // sent between the last read and the kill.
    waitpid(child, &status, 0);
    while (read(fds[0], &v, sizeof v) == sizeof v) reported.push_back(v);
    close(fds[0]);
    // An early _exit(3) or _exit(4) also ends the stream; only death by signal shows that the
    // child was still writing.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(reported.size(), killAfter[round]);

    sf::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_));
    EXPECT_EQ(log_.errorCount(), 0u);
    EXPECT_TRUE(setAside().empty());
    // The child may have stored a further count without living to report it, so the file can be
    // ahead of the pipe but not behind.
    EXPECT_GE(p.getInt(prefix + "count"), reported.back());
    for (int i : reported) {
      ASSERT_EQ(p.getFloat(prefix + std::to_string(i)), static_cast<float>(i) + 0.5f) << i;
    }
  }
}

// Writes a profile with a few values and then spoils it in a given way.
void makeGoodProfile(const fs::path& dir, sf::Log& log) {
  // The keys alone come to 13,690 bytes, so the table reaches past the stretch of the file that
  // the smashed pages case overwrites. The store closes on return, before the caller touches the
  // file.
  sf::Prefs p(log);
  ASSERT_TRUE(p.open(dir));
  for (int i = 0; i < 300; ++i) p.setInt("key" + std::to_string(i) + std::string(40, 'x'), i);
}

TEST_F(PrefsTest, UnreadableProfileIsSetAsideAndAFreshOneStarts) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& dir, sf::Log& log);
  } cases[] = {
      {"not a database",
       [](const fs::path& dir, sf::Log&) {
         fs::create_directories(dir);
         std::ofstream(dir / "profile.db", std::ios::binary) << std::string(5000, '#');
       }},
      {"smashed pages",
       [](const fs::path& dir, sf::Log& log) {
         makeGoodProfile(dir, log);
         // Opening for both reading and writing keeps the existing content; output mode alone
         // would truncate the file.
         std::fstream f(dir / "profile.db", std::ios::binary | std::ios::in | std::ios::out);
         // Skipping the first 4096 bytes leaves the SQLite header intact, so the file still looks
         // like a database and the damage lies further in.
         f.seekp(4096);
         const std::string junk(8192, '\x5a');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
      {"a folder in its place",
       [](const fs::path& dir, sf::Log&) { fs::create_directories(dir / "profile.db" / "inside"); }},
      {"foreign layout",
       [](const fs::path& dir, sf::Log&) {
         fs::create_directories(dir);
         // A valid database, but without the prefs table.
         sqlExec(dir / "profile.db", "CREATE TABLE scores(name TEXT, points INTEGER)");
       }},
      {"wrong columns",
       [](const fs::path& dir, sf::Log&) {
         fs::create_directories(dir);
         // The table name is right, the columns are not, so checking for the name alone would let
         // this one through.
         sqlExec(dir / "profile.db", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value BLOB)");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    c.spoil(dir_, log_);
    // Taken after the spoiling, to show below that the file set aside is the damaged one, byte for
    // byte. For the folder case the entry names are compared.
    const std::string original = readAll(dir_ / "profile.db");
    const std::size_t errorsBefore = log_.errorCount();
    {
      sf::Prefs p(log_);
      ASSERT_TRUE(p.open(dir_));
      EXPECT_GT(log_.errorCount(), errorsBefore);
      EXPECT_TRUE(log_.contains("set aside as"));
      const auto aside = setAside();
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(readAll(aside[0]), original);
      EXPECT_FALSE(p.hasKey("key1" + std::string(40, 'x')));
      p.setInt("fresh", 5);
    }
    // The second open must accept the replacement: no new error, the fresh value kept, and still
    // one file set aside.
    sf::Prefs p(log_);
    const std::size_t errorsAfter = log_.errorCount();
    ASSERT_TRUE(p.open(dir_));
    EXPECT_EQ(log_.errorCount(), errorsAfter);
    EXPECT_EQ(p.getInt("fresh"), 5);
    EXPECT_EQ(setAside().size(), 1u);
  }
}

TEST_F(PrefsTest, NoUsableDirectoryKeepsValuesInMemory) {
  fs::create_directories(dir_);
  // A regular file as a parent makes creating the folder fail whatever rights the test runs with.
  std::ofstream(dir_ / "file") << "x";
  sf::Prefs p(log_);
  EXPECT_FALSE(p.open(dir_ / "file" / "sub"));
  EXPECT_FALSE(p.isOpen());
  EXPECT_TRUE(log_.contains("in memory only"));
  p.setInt("a", 1);
  EXPECT_EQ(p.getInt("a"), 1);
}

// Values another program (or an older build) left in the file beyond what
// the game's types hold read as the nearest limit, and counters then stop
// there.
TEST_F(PrefsTest, AbsurdStoredValuesReadClampedAndCountersSaturate) {
  {
    // This first store creates the table and closes before the rows are inserted from outside.
    sf::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_));
    p.setInt("seed", 1);
  }
  // The values follow the order key, type, int_value, real_value. 4611686018427387904 is 2^62,
  // which fits SQLite's 64-bit integer but not an int; 1e300 exceeds a float, while 1e30 fits a
  // float and only overflows when read as an int.
  sqlExec(dir_ / "profile.db",
          "INSERT INTO prefs VALUES('cash','int',4611686018427387904,NULL);"
          "INSERT INTO prefs VALUES('debt','int',-4611686018427387904,NULL);"
          "INSERT INTO prefs VALUES('huge','float',NULL,1e300);"
          "INSERT INTO prefs VALUES('tiny','float',NULL,-1e300);"
          "INSERT INTO prefs VALUES('bigFloat','float',NULL,1e30);"
          "INSERT INTO prefs VALUES('noValue','int',NULL,NULL);");
  sf::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_));
  EXPECT_EQ(p.getInt("cash"), INT_MAX);
  EXPECT_EQ(p.getInt("debt"), INT_MIN);
  EXPECT_EQ(p.getFloat("huge"), FLT_MAX);
  EXPECT_EQ(p.getFloat("tiny"), -FLT_MAX);
  EXPECT_EQ(p.getInt("bigFloat"), INT_MAX);
  EXPECT_EQ(p.getInt("noValue"), 0);
  EXPECT_TRUE(p.hasKey("noValue"));

  // Cases run in order and build on each other. A missing "fresh" counts as 0 and becomes -5;
  // adding 2147483652 then gives exactly INT_MAX, and subtracting 2^33 falls below the range and
  // stops at INT_MIN. Cutting the delta to an int first would turn 2147483652 into -2147483644 and
  // 2^33 into 0.
  struct Case {
    const char* key;
    long long delta;
    int want;
  } cases[] = {{"cash", 1000, INT_MAX},          {"debt", -1, INT_MIN},           {"bigFloat", 300, INT_MAX},
               {"debt", LLONG_MAX, INT_MAX},     {"cash", LLONG_MIN, INT_MIN},    {"fresh", -5, -5},
               {"fresh", 2147483652LL, INT_MAX}, {"fresh", -(1LL << 33), INT_MIN}};
  for (const Case& c : cases) {
    EXPECT_EQ(p.addInt(c.key, c.delta), c.want) << c.key << " " << c.delta;
    EXPECT_EQ(p.getInt(c.key), c.want);
  }
  // The true sum is in range, so nothing may be clamped.
  EXPECT_EQ(sf::addSaturated(INT_MAX, INT_MIN), -1);
  EXPECT_EQ(log_.errorCount(), 0u);
}

// Writes under a transaction reach the file together when the outermost one
// ends; reads see them at once.
TEST_F(PrefsTest, TransactionCommitsItsWritesTogether) {
  sf::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_));
  const fs::path file = dir_ / "profile.db";
  int commits = 0;
  // The observer is called around a commit; counting After alone gives one per finished commit.
  p.setCommitObserver([&](sf::Prefs::CommitPoint at) { commits += at == sf::Prefs::CommitPoint::After; });
  p.setInt("cash", 1000);
  EXPECT_EQ(commits, 1);
  {
    auto tx = p.transaction();
    p.addInt("cash", -400);
    {
      auto inner = p.transaction();
      p.setInt("player2Purchased", 1);
      p.setInt("player2SwordBought0", 1);
    }
    EXPECT_EQ(p.getInt("cash"), 600);
    // The inner transaction has ended by now, yet the file still shows 1000 while the store
    // answers 600: only the outer end commits.
    EXPECT_EQ(fileRows(file), "cash=int:1000:;");
    EXPECT_EQ(p.pendingWrites(), 3u);
  }
  EXPECT_EQ(commits, 2);
  EXPECT_EQ(p.pendingWrites(), 0u);
  EXPECT_EQ(fileRows(file), "cash=int:600:;player2Purchased=int:1:;player2SwordBought0=int:1:;");
  {
    auto tx = p.transaction();  // nothing written: nothing committed
  }
  p.setInt("cash", 600);  // unchanged: no commit either
  EXPECT_EQ(commits, 2);
}

// Another program holding the write lock: the write waits a little, stays
// pending, is logged once and saved when the file is free again.
TEST_F(PrefsTest, BusyWriteIsRetriedNotDropped) {
  sf::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_));
  p.setInt("cash", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "profile.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without needing a change to write.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::size_t before = log_.errorCount();
  p.setInt("cash", 2);
  p.setInt("levelsCleared", 3);
  p.setInt("cash", 4);
  EXPECT_EQ(p.getInt("cash"), 4);
  // Pending changes are counted by key: 2 and then 4 for cash are one change, levelsCleared is the
  // other.
  EXPECT_EQ(p.pendingWrites(), 2u);
  EXPECT_EQ(log_.errorCount() - before, 1u);
  EXPECT_TRUE(log_.contains("database is locked"));
  p.tick();  // within a second of the failure: no new wait
  EXPECT_EQ(p.pendingWrites(), 2u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(p.flush());
  EXPECT_TRUE(log_.contains("written again (2 changes saved)"));
  EXPECT_EQ(fileRows(dir_ / "profile.db"), "cash=int:4:;levelsCleared=int:3:;");
}

// A second copy on the same folder reads the profile and never writes it.
TEST_F(PrefsTest, SecondCopyReadsAndKeepsItsChangesInMemory) {
  sf::Prefs first(log_);
  ASSERT_TRUE(first.open(dir_));
  first.setInt("cash", 7777);
  // A log of its own lets the test tell the second copy's messages and errors from the first's.
  sf::Log otherLog;
  otherLog.setEcho(false);
  {
    sf::Prefs second(otherLog);
    EXPECT_TRUE(second.open(dir_));
    EXPECT_TRUE(second.isOpen());
    EXPECT_FALSE(second.writable());
    EXPECT_TRUE(otherLog.contains("in use by another copy of the game"));
    EXPECT_EQ(second.getInt("cash"), 7777);
    second.setInt("cash", 1);
    second.setInt("secondOnly", 1);
    EXPECT_EQ(second.getInt("cash"), 1);
    // Changes of a read-only copy are not queued, since they will not be saved later either.
    EXPECT_EQ(second.pendingWrites(), 0u);
  }
  first.setInt("levelsCleared", 2);
  EXPECT_EQ(fileRows(dir_ / "profile.db"), "cash=int:7777:;levelsCleared=int:2:;");
  // Closing gives up the folder, which lets the third store become the writer.
  first.close();
  sf::Prefs third(log_);
  ASSERT_TRUE(third.open(dir_));
  EXPECT_TRUE(third.writable());
  EXPECT_EQ(otherLog.errorCount(), 0u);
  EXPECT_EQ(log_.errorCount(), 0u);
}

// Sixteen copies start at once on a new folder: one writes, the others read;
// nothing is set aside and every write of the writer is in the file.
TEST_F(PrefsTest, SixteenCopiesOnANewFolderKeepEveryWrite) {
  constexpr int kCopies = 16;
  constexpr int kWrites = 200;
  // Each child sends a byte on ready once its open has returned, then blocks on go. No copy can
  // therefore finish and free the folder while another is still opening, which could produce a
  // second writer.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int n = 0; n < kCopies; ++n) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      // A child that kept this end would hold go open, and no copy would see it close.
      close(go[1]);
      sf::Log log;
      log.setEcho(false);
      sf::Prefs p(log);
      const bool opened = p.open(dir_);
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(10);
      char wait;
      if (read(go[0], &wait, 1) != 0) _exit(11);  // released when the parent closes it
      if (!opened && p.writable()) _exit(12);
      for (int i = 0; i < kWrites; ++i) p.setInt("copy" + std::to_string(n) + "." + std::to_string(i), i);
      const bool writer = p.writable();
      p.close();
      if (log.errorCount() != 0) _exit(13);
      // Exit code 0 means writer and 1 reader; 10 to 13 name the step that failed.
      _exit(writer ? 0 : 1);
    }
    children.push_back(child);
  }
  close(ready[1]);
  close(go[0]);
  for (int n = 0; n < kCopies; ++n) {
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
  }
  close(go[1]);
  close(ready[0]);
  int writers = 0;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_LE(WEXITSTATUS(status), 1) << "copy failed with " << WEXITSTATUS(status);
    writers += WEXITSTATUS(status) == 0;
  }
  EXPECT_EQ(writers, 1);
  EXPECT_TRUE(setAside().empty());
  sf::Prefs p(log_);
  ASSERT_TRUE(p.open(dir_));
  int copiesInFile = 0;
  for (int n = 0; n < kCopies; ++n) {
    const std::string prefix = "copy" + std::to_string(n) + ".";
    if (!p.hasKey(prefix + "0")) continue;
    ++copiesInFile;
    // The default of -1 exposes a lost first write, whose stored value 0 would otherwise look like
    // a missing key.
    for (int i = 0; i < kWrites; ++i) ASSERT_EQ(p.getInt(prefix + std::to_string(i), -1), i) << prefix << i;
  }
  EXPECT_EQ(copiesInFile, 1);
  EXPECT_EQ(log_.errorCount(), 0u);
}

}  // namespace
