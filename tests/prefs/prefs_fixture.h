/*
 * Lets a test compare what the store says with what the disk holds. The store under test works on
 * dir_ and reports to log_, while the free functions reach the same file over SQLite connections
 * of their own. For that reason fileRows shows committed rows only, not changes the store still
 * holds back.
 */
#pragma once

// A profile folder of its own per test, and ways to look at the file behind
// the store's back.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"

namespace sf::test {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The pid separates test processes running side by side, the test name separates tests in one
    // process. The folder is cleared but not created, so the store has to make it.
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
      // SQLite's -wal and -shm side files are skipped, so one database set aside counts once.
      if (name.starts_with("profile.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        out.push_back(e.path());
      }
    }
    return out;
  }
  std::size_t errorsSince(std::size_t before) const { return log_.errorCount() - before; }

  fs::path dir_;
  Log log_;
};

// Runs SQL on the file directly, as another program would.
inline void sqlExec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Every row of the file as "key=type:value;" in key order, "" when absent.
inline std::string fileRows(const fs::path& file) {
  std::string out;
  if (!fs::exists(file)) return out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite normally hands out a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    return "unreadable";
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* st = nullptr;
  // NULL numbers become empty text: an int 1000 under cash gives "cash=int:1000:;". If the table
  // is missing, preparing fails and the result stays "".
  if (sqlite3_prepare_v2(db,
                         "SELECT key, type, coalesce(int_value, ''), coalesce(real_value, '') FROM prefs "
                         "ORDER BY key",
                         -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int col = 0; col < 4; ++col) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        out += text ? text : "";
        out += col == 0 ? "=" : col == 3 ? ";" : ":";
      }
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

}  // namespace sf::test
