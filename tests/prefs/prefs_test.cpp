#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("sf-prefs-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    log_.setEcho(false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string readAll(const fs::path& p) {
    if (fs::is_directory(p)) {
      std::string names = "folder:";
      for (const auto& e : fs::directory_iterator(p)) names += e.path().filename().string() + ";";
      return names;
    }
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<fs::path> setAside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("profile.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        out.push_back(e.path());
      }
    }
    return out;
  }

  fs::path dir_;
  sf::Log log_;
};

TEST_F(PrefsTest, ValuesSurviveReopenWithTheirTypes) {
  {
    sf::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_ / "nested" / "deeper"));
    p.setInt("cash", 12500);
    p.setInt("negative", -7);
    p.setFloat("volume", 0.35f);
    p.setFloat("tiny", 1e-30f);
    p.setInt("it's \"quoted\"; DROP TABLE prefs", 3);
    p.setInt("changesType", 4);
    p.setFloat("changesType", 2.5f);
    p.setInt("gone", 9);
    p.deleteKey("gone");
  }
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
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    close(fds[1]);
    std::vector<int> reported;
    int v;
    while (reported.size() < killAfter[round] && read(fds[0], &v, sizeof v) == sizeof v)
      reported.push_back(v);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(fds[0], &v, sizeof v) == sizeof v) reported.push_back(v);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(reported.size(), killAfter[round]);

    sf::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_));
    EXPECT_EQ(log_.errorCount(), 0u);
    EXPECT_TRUE(setAside().empty());
    EXPECT_GE(p.getInt(prefix + "count"), reported.back());
    for (int i : reported) {
      ASSERT_EQ(p.getFloat(prefix + std::to_string(i)), static_cast<float>(i) + 0.5f) << i;
    }
  }
}

// Writes a profile with a few values and then spoils it in a given way.
void makeGoodProfile(const fs::path& dir, sf::Log& log) {
  sf::Prefs p(log);
  ASSERT_TRUE(p.open(dir));
  for (int i = 0; i < 300; ++i) p.setInt("key" + std::to_string(i) + std::string(40, 'x'), i);
}

void sqlExec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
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
         std::fstream f(dir / "profile.db", std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(4096);
         const std::string junk(8192, '\x5a');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
      {"a folder in its place",
       [](const fs::path& dir, sf::Log&) { fs::create_directories(dir / "profile.db" / "inside"); }},
      {"foreign layout",
       [](const fs::path& dir, sf::Log&) {
         fs::create_directories(dir);
         sqlExec(dir / "profile.db", "CREATE TABLE scores(name TEXT, points INTEGER)");
       }},
      {"wrong columns",
       [](const fs::path& dir, sf::Log&) {
         fs::create_directories(dir);
         sqlExec(dir / "profile.db", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value BLOB)");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    c.spoil(dir_, log_);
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
  std::ofstream(dir_ / "file") << "x";
  sf::Prefs p(log_);
  EXPECT_FALSE(p.open(dir_ / "file" / "sub"));
  EXPECT_FALSE(p.isOpen());
  EXPECT_TRUE(log_.contains("in memory only"));
  p.setInt("a", 1);
  EXPECT_EQ(p.getInt("a"), 1);
}

}  // namespace
