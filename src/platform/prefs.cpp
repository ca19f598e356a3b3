#include "platform/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <optional>
#include <system_error>

#include "platform/log.h"

namespace sf {

namespace {

constexpr const char* kFileName = "profile.db";
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";

// Durability: WAL with synchronous=NORMAL writes each commit into the WAL file
// before the statement returns, without an fsync. A killed process leaves
// that data in the OS page cache, so every committed write survives a SIGKILL
// and the file is never torn (SQLite ignores a half-written WAL frame). Only a
// power cut or OS crash could lose the last few commits, never corrupt.
// FULL would add an fsync per write, too slow for a slider dragged each frame.
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;";

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK(type IN ('int','float')),"
    " int_value INTEGER,"
    " real_value REAL);"
    "PRAGMA user_version=1;";

// A single statement in autocommit mode is its own transaction.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, int_value, real_value) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(key) DO UPDATE SET type=excluded.type,"
    " int_value=excluded.int_value, real_value=excluded.real_value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelect = "SELECT key, type, int_value, real_value FROM prefs";

std::string stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

int roundToInt(float f) {
  if (std::isnan(f)) return 0;
  if (f >= static_cast<float>(INT_MAX)) return INT_MAX;
  if (f <= static_cast<float>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::lround(f));
}

}  // namespace

struct Prefs::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  std::filesystem::path file;
  bool failing = false;  // the last write failed: report once, retry each write

  ~Db() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_close(db);
  }
  std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
  // Busy or out of memory: the file may be fine, so it must not be set aside.
  bool transient() const {
    const int rc = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_NOMEM;
  }
};

namespace {

bool exec(sqlite3* db, const char* sql, std::string& why) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  why = msg ? msg : sqlite3_errmsg(db);
  sqlite3_free(msg);
  return false;
}

// "ok" from quick_check, or the first problem it names.
bool checkIntegrity(sqlite3* db, std::string& why) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  bool ok = false;
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    ok = text && std::string_view(text) == "ok";
    if (!ok) {
      why = text ? text : "integrity check failed";
      for (char& ch : why) {
        if (ch == '\n') ch = ' ';
      }
      if (why.size() > 160) why = why.substr(0, 160) + "...";
    }
  } else {
    why = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  return ok;
}

// True when the file holds our table with our columns, or nothing at all yet.
bool checkSchema(sqlite3* db, std::string& why) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &st, nullptr) !=
      SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  std::string columns;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (!columns.empty()) columns += ',';
    columns += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db);
    return false;
  }
  if (columns == "key,type,int_value,real_value") return true;
  if (!columns.empty()) {
    why = "unexpected columns (" + columns + ")";
    return false;
  }
  // No table: only an empty file may become our profile.
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &st, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  const bool empty = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
  sqlite3_finalize(st);
  if (!empty) why = "not a profile (no prefs table)";
  return empty;
}

}  // namespace

Prefs::Prefs(Log& log) : log_(log) {}
Prefs::~Prefs() = default;

bool Prefs::isOpen() const { return db_ != nullptr; }
std::filesystem::path Prefs::file() const { return db_ ? db_->file : std::filesystem::path{}; }

void Prefs::close() {
  db_.reset();
  cache_.clear();
}

bool Prefs::open(const std::filesystem::path& dir) {
  close();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    log_.error("Profile directory " + dir.string() + " cannot be created (" + ec.message() +
               "); the profile is kept in memory only");
    return false;
  }
  const std::filesystem::path file = dir / kFileName;

  // Opens the file and loads every row; on failure says why.
  bool transient = false;
  auto tryOpen = [&](bool create, std::string& why) -> std::unique_ptr<Db> {
    auto d = std::make_unique<Db>();
    struct Fail {
      Db* d;
      bool& transient;
      ~Fail() {
        if (d) transient = d->transient();
      }
    } fail{d.get(), transient};
    d->file = file;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &d->db, flags, nullptr) != SQLITE_OK) {
      why = d->error();
      return nullptr;
    }
    sqlite3_extended_result_codes(d->db, 1);
    sqlite3_busy_timeout(d->db, 2000);
    if (!checkIntegrity(d->db, why) || !checkSchema(d->db, why)) return nullptr;
    if (!exec(d->db, kSetup, why) || !exec(d->db, kCreate, why)) return nullptr;
    if (sqlite3_prepare_v3(d->db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &d->upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(d->db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &d->remove, nullptr) != SQLITE_OK) {
      why = d->error();
      return nullptr;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d->db, kSelect, -1, &st, nullptr) != SQLITE_OK) {
      why = d->error();
      return nullptr;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      if (!key || !type) continue;
      if (std::string_view(type) == kTypeInt) {
        const sqlite3_int64 v = sqlite3_column_int64(st, 2);
        cache_[key] = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
      } else {
        cache_[key] = static_cast<float>(sqlite3_column_double(st, 3));
      }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
      why = d->error();
      cache_.clear();
      return nullptr;
    }
    fail.d = nullptr;
    return d;
  };

  std::string why;
  const bool existed = std::filesystem::exists(file, ec);
  db_ = tryOpen(!existed, why);
  if (db_) return true;
  cache_.clear();
  if (transient) {
    log_.error("Profile " + file.string() + " is busy (" + why + "); the profile is kept in memory only");
    return false;
  }
  if (!existed) {
    log_.error("Profile " + file.string() + " cannot be created (" + why +
               "); the profile is kept in memory only");
    return false;
  }

  // Set the unreadable file aside with its WAL and shared-memory companions
  // (a stale WAL must never be replayed onto the new file); delete nothing.
  std::filesystem::path aside = dir / (std::string(kFileName) + ".corrupt-" + stamp());
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = dir / (std::string(kFileName) + ".corrupt-" + stamp() + "-" + std::to_string(n));
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    log_.error("Profile " + file.string() + " is unreadable (" + why + ") and cannot be set aside (" +
               ec.message() + "); the profile is kept in memory only");
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path companion = file.string() + suffix;
    if (std::filesystem::exists(companion, ec))
      std::filesystem::rename(companion, aside.string() + suffix, ec);
  }
  log_.error("Profile " + file.string() + " is unreadable (" + why + "); set aside as " + aside.string() +
             ", starting a fresh profile");

  db_ = tryOpen(true, why);
  if (db_) return true;
  cache_.clear();
  log_.error("Profile " + file.string() + " cannot be created (" + why +
             "); the profile is kept in memory only");
  return false;
}

int Prefs::getInt(std::string_view key, int fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  return roundToInt(std::get<float>(it->second));
}

float Prefs::getFloat(std::string_view key, float fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  return static_cast<float>(std::get<int>(it->second));
}

bool Prefs::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }
void Prefs::setInt(std::string_view key, int value) { write(key, value); }
void Prefs::setFloat(std::string_view key, float value) { write(key, value); }

void Prefs::deleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  cache_.erase(it);
  if (!db_) return;
  sqlite3_stmt* st = db_->remove;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (rc != SQLITE_DONE) log_.error("Profile write failed for \"" + std::string(key) + "\": " + db_->error());
}

void Prefs::write(std::string_view key, const Value& v) {
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    // Same value, same type: the file already holds it.
    if (it->second == v && db_ && !db_->failing) return;
    it->second = v;
  } else {
    cache_.emplace(std::string(key), v);
  }
  if (!db_) return;

  sqlite3_stmt* st = db_->upsert;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int* i = std::get_if<int>(&v)) {
    sqlite3_bind_text(st, 2, kTypeInt, -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, *i);
    sqlite3_bind_null(st, 4);
  } else {
    sqlite3_bind_text(st, 2, kTypeFloat, -1, SQLITE_STATIC);
    sqlite3_bind_null(st, 3);
    sqlite3_bind_double(st, 4, static_cast<double>(std::get<float>(v)));
  }
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (rc == SQLITE_DONE) {
    db_->failing = false;
  } else if (!db_->failing) {
    // Reported once per run of failures; the value stays in memory.
    db_->failing = true;
    log_.error("Profile write failed for \"" + std::string(key) + "\": " + db_->error());
  }
}

}  // namespace sf
