/*
 * Keeps int and float values by key in memory and saves changes to an SQLite file. Opening reads
 * the file through a read-only connection into the cache, then sets up a separate writer under a
 * lock file, so one copy of the game writes at a time. Getters answer from the cache; a setter
 * changes the cache, queues the entry, and commits the queue at once unless a transaction is open
 * or the last write failed. After a failure the queue stays and tick retries it. The queue holds
 * pointers to cache entries, so an entry must stay in the cache while it is queued.
 */
#include "platform/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/browser_page.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace sf {

// The room left is compared before adding, because a + b could overflow even a long long when b is
// near its limit. With a = INT_MAX - 5 and b = 10 the room is 5, so the result is INT_MAX.
int addSaturated(int a, long long b) {
  const long long wide = a;
  if (b > INT_MAX - wide) return INT_MAX;
  if (b < INT_MIN - wide) return INT_MIN;
  return static_cast<int>(wide + b);
}

namespace {

constexpr const char* kFileName = "profile.db";
// The lock sits on a file of its own, so it stays valid when the profile itself is renamed aside
// and replaced.
constexpr const char* kLockName = "profile.lock";
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
// A write waits this long for a busy file, then stays pending and is retried.
constexpr int kBusyMs = 250;
constexpr auto kRetryInterval = std::chrono::seconds(1);

// Durability: WAL with synchronous=NORMAL writes each commit into the WAL file
// before the statement returns, without an fsync. A killed process leaves
// that data in the OS page cache, so every committed write survives a SIGKILL
// and the file is never torn (SQLite ignores a half-written WAL frame). Only a
// power cut or OS crash could lose the last few commits, never corrupt.
// FULL would add an fsync per commit, too slow for a slider dragged each frame.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK(type IN ('int','float')),"
    " int_value INTEGER,"
    " real_value REAL)";
// Compared as text with the column names joined in table order, so it must match kCreateTable
// exactly; otherwise a profile written here would be taken for a foreign file.
constexpr const char* kColumns = "key,type,int_value,real_value";
constexpr int kSchemaVersion = 1;

// The column not used by the type is bound to null, so a key that changes from int to float leaves
// no old number behind.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, int_value, real_value) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(key) DO UPDATE SET type=excluded.type,"
    " int_value=excluded.int_value, real_value=excluded.real_value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelect = "SELECT key, type, int_value, real_value FROM prefs";

// UTC to the second, so two calls within one second give the same text; open() adds a number when
// the name is taken.
std::string stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// INT_MAX as a float rounds up to 2147483648, which no int holds, so the test must be >= rather
// than >. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundToInt(float f) {
  if (std::isnan(f)) return 0;
  if (f >= static_cast<float>(INT_MAX)) return INT_MAX;
  if (f <= static_cast<float>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::lround(f));
}

// SQLite integers have 64 bits, so a row can hold more than an int does; such a value is pinned to
// the nearest limit instead of wrapping.
int clampToInt(sqlite3_int64 v) {
  return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

// Converting a double outside the float range is undefined, so the range is cut first; an infinity
// becomes plus or minus FLT_MAX.
float clampToFloat(double d) {
  if (std::isnan(d)) return 0.0f;
  if (d > static_cast<double>(FLT_MAX)) return FLT_MAX;
  if (d < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
  return static_cast<float>(d);
}

// Extended result codes keep the basic code in the low byte: 517, a kind of busy, gives 517 & 255
// = 5, SQLITE_BUSY. Without this the comparisons below would miss the extended forms.
int primary(int rc) { return rc & 0xff; }
// Only these say the file itself is not a usable profile.
bool notADatabase(int rc) { return primary(rc) == SQLITE_NOTADB || primary(rc) == SQLITE_CORRUPT; }
bool busy(int rc) { return primary(rc) == SQLITE_BUSY || primary(rc) == SQLITE_LOCKED; }

// Owns one connection and remembers its last failure. Not copyable, since two owners would close
// the same handle.
struct Conn {
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  std::string why;
  Conn() = default;
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;
  ~Conn() { sqlite3_close_v2(db); }
  // Returns false so callers can write "call succeeded || fail()". It must run before another call
  // on the connection replaces the error that SQLite holds.
  bool fail() {
    rc = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    why = db ? sqlite3_errmsg(db) : "out of memory";
    return false;
  }
  bool open(const char* name, int flags) {
    // A failed open usually still yields a handle; it carries the error text and is closed by the
    // destructor like any other.
    if (sqlite3_open_v2(name, &db, flags, nullptr) != SQLITE_OK) return fail();
    sqlite3_extended_result_codes(db, 1);
    return true;
  }
  bool exec(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail();
  }
  // The first column of the first row as text.
  bool query(const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return fail();
    const int step = sqlite3_step(st);
    // The text belongs to the statement and dies with finalize, so it is copied first. A null
    // column gives an empty string; with no row at all, out keeps its old value and the query
    // still succeeds.
    if (step == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      out = text ? text : "";
    }
    sqlite3_finalize(st);
    return step == SQLITE_ROW || step == SQLITE_DONE || fail();
  }
};

// Empty is a usable file that still needs its table; Foreign must not be written to; Error means
// the question could not be answered and says nothing about the content.
enum class Schema { Ours, Empty, Foreign, Error };

// Our table with our columns, an empty file, or something else.
Schema schemaOf(Conn& c) {
  sqlite3_stmt* st = nullptr;
  // For a table that does not exist this gives no rows rather than an error, so an empty column
  // list leads on to the count of everything else in the file.
  if (sqlite3_prepare_v2(c.db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &st,
                         nullptr) != SQLITE_OK) {
    c.fail();
    return Schema::Error;
  }
  std::string columns;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (!columns.empty()) columns += ',';
    columns += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    c.fail();
    return Schema::Error;
  }
  if (columns == kColumns) return Schema::Ours;
  if (!columns.empty()) {
    c.why = "unexpected columns (" + columns + ")";
    return Schema::Foreign;
  }
  std::string count;
  if (!c.query("SELECT count(*) FROM sqlite_schema", count)) return Schema::Error;
  if (count == "0") return Schema::Empty;
  c.why = "no prefs table";
  return Schema::Foreign;
}

// "ok" from quick_check, or the first problem it names.
bool intact(Conn& c, bool& malformed) {
  std::string result;
  if (!c.query("PRAGMA quick_check", result)) return false;
  if (result == "ok") return true;
  malformed = true;
  // The problem text goes into a log message, so it is put on one line and cut at 160 characters.
  for (char& ch : result) {
    if (ch == '\n') ch = ' ';
  }
  if (result.size() > 160) result = result.substr(0, 160) + "...";
  c.why = result.empty() ? "integrity check failed" : result;
  return false;
}

enum class Verdict { Ok, Missing, NotAProfile, Unreadable };

// Hands over rows as it goes, so a failure halfway leaves the receiver with a part of them; open()
// clears the cache when the read ends badly.
template <class Row>
bool readRows(Conn& c, Row&& row) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c.db, kSelect, -1, &st, nullptr) != SQLITE_OK) return c.fail();
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    if (!key || !type) continue;
    if (std::string_view(type) == kTypeInt) {
      row(key, clampToInt(sqlite3_column_int64(st, 2)));
    } else if (std::string_view(type) == kTypeFloat) {
      row(key, clampToFloat(sqlite3_column_double(st, 3)));
    }
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE || c.fail();
}

// Reads through one read-only connection; writes nothing.
template <class Row>
Verdict readWith(const char* name, int flags, Row&& row, Conn& c) {
  // The verdict decides what open() may do with the file: NotAProfile lets it be renamed aside,
  // Unreadable leaves it untouched.
  if (!c.open(name, flags)) return notADatabase(c.rc) ? Verdict::NotAProfile : Verdict::Unreadable;
  sqlite3_busy_timeout(c.db, 2000);
  // One read transaction: the check, the layout and the rows see one state
  // of the file, whatever another copy commits meanwhile.
  bool malformed = false;
  // A plain BEGIN takes no lock yet; the first read inside it fixes the state that the later reads
  // see. Nothing commits it, closing the connection ends it.
  bool ok = c.exec("BEGIN") && intact(c, malformed);
  if (ok) {
    switch (schemaOf(c)) {
      case Schema::Ours:
        ok = readRows(c, row);
        break;
      // A file without tables counts as a profile with no values; ensureWriter creates the table
      // in it later.
      case Schema::Empty:
        break;
      case Schema::Foreign:
        return Verdict::NotAProfile;
      case Schema::Error:
        ok = false;
        break;
    }
  }
  if (ok) return Verdict::Ok;
  return malformed || notADatabase(c.rc) ? Verdict::NotAProfile : Verdict::Unreadable;
}

// Characters such as ?, # and % have a meaning in a URI, so all but a plain set are escaped: "a b"
// becomes "a%20b". The immutable flag makes SQLite skip locks and change detection.
std::string immutableUri(const std::string& path) {
  std::string uri = "file:";
  for (const unsigned char ch : path) {
    if (std::isalnum(ch) || std::strchr("/-._~", ch)) {
      uri += static_cast<char>(ch);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      uri += buf;
    }
  }
  return uri + "?immutable=1";
}

template <class Row>
Verdict readProfile(const fs::path& file, Row&& row, std::string& why) {
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  // Tested before ec, because an absent file may be reported through ec as well and is a normal
  // first start, not an error.
  if (st.type() == fs::file_type::not_found) return Verdict::Missing;
  if (ec) {
    why = ec.message();
    return Verdict::Unreadable;
  }
  if (st.type() != fs::file_type::regular) {
    why = "not a file";
    return Verdict::NotAProfile;
  }
  Verdict v;
  {
    Conn c;
    v = readWith(file.c_str(), SQLITE_OPEN_READONLY, row, c);
    why = c.why;
    // A busy file has a live user, so it must not be read without locks; only the other unreadable
    // cases go on to the second try.
    if (v != Verdict::Unreadable || busy(c.rc)) return v;
  }
  // A read-only folder or a full disk, where the WAL's shared-memory file
  // cannot be made: no copy can be writing then, so read the file as it
  // stands. Read without locks, a failure proves nothing against the file.
  Conn c;
  // Success replaces any rows the first try delivered. On failure why keeps the reason from the
  // first try.
  if (readWith(immutableUri(file.string()).c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, row, c) ==
      Verdict::Ok)
    return Verdict::Ok;
  return Verdict::Unreadable;
}

}  // namespace

// The writer's connection with its prepared statements.
struct Prefs::Db {
  Conn conn;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;

  // Runs before conn is destroyed, so the statements are gone when the connection closes.
  // Finalizing one that was never prepared does nothing.
  ~Db() {
    for (sqlite3_stmt* st : {upsert, remove, begin, commit, rollback}) sqlite3_finalize(st);
  }
  bool prepare(const char* sql, sqlite3_stmt*& st) {
    return sqlite3_prepare_v3(conn.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) == SQLITE_OK ||
           conn.fail();
  }
  bool run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) conn.fail();
    // The reset makes the statement ready for its next use, and clearing drops the pointers to
    // keys bound without a copy. The error is taken before this, while it is still current.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
  }
};

Prefs::Prefs(Log& log) : log_(log) { pending_.reserve(64); }
Prefs::~Prefs() { close(); }

bool Prefs::isOpen() const { return loaded_ || db_ != nullptr; }
fs::path Prefs::file() const { return isOpen() ? file_ : fs::path{}; }

// Tries without waiting. The lock lives as long as the descriptor, so it ends with close() or with
// the process, even a killed one; close-on-exec keeps a child process from holding it on.
Prefs::Lock Prefs::takeLock(std::string& why) {
  const fs::path path = dir_ / kLockName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file that cannot be opened for writing still serves, since flock does not need write
  // access.
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return Lock::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, as closing the descriptor may change errno.
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) return Lock::OtherCopy;
    why = std::strerror(e);
    return Lock::Unavailable;
  }
  lockFd_ = fd;
  return Lock::Held;
}

void Prefs::close() {
  // The last save happens while the lock is still held, and the connection goes before the lock,
  // so another copy cannot start writing beside this one.
  if (!pending_.empty() && canWrite_ && !commit()) {
    log_.error("Profile " + file_.string() + ": " + std::to_string(pending_.size()) +
               " changes could not be saved");
  }
  db_.reset();
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
  cache_.clear();
  pending_.clear();
  dir_.clear();
  file_.clear();
  loaded_ = canWrite_ = mayCreate_ = failing_ = false;
}

// Returns whether a profile was read or a writer is ready. After false the getters and setters
// still work in memory, and if canWrite_ is set the changes are queued and saved once the writer
// can be made.
bool Prefs::open(const fs::path& dir) {
  close();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec && !fs::is_directory(dir)) {
    log_.error("Profile directory " + dir.string() + " cannot be created (" + ec.message() +
               "); the profile is kept in memory only");
    return false;
  }
  dir_ = dir;
  file_ = dir / kFileName;
  const std::string name = file_.string();

  std::string why;
  const Lock lock = takeLock(why);
  auto row = [this](const char* key, auto value) { cache_[key] = Entry{value, false}; };
  Verdict v = readProfile(file_, row, why);
  if (v == Verdict::NotAProfile) {
    cache_.clear();
    // Without the lock another copy may be using the file, so it is not renamed under it.
    if (lock != Lock::Held) {
      log_.error("Profile " + name + " is not a profile (" + why +
                 ") and this copy cannot set it aside; the profile is kept in memory only");
      return false;
    }
    // Set the file aside with its WAL and shared-memory companions (a stale
    // WAL must never be replayed onto the new file); delete nothing.
    fs::path aside = dir / (std::string(kFileName) + ".corrupt-" + stamp());
    for (int n = 1; fs::exists(aside, ec); ++n) {
      aside = dir / (std::string(kFileName) + ".corrupt-" + stamp() + "-" + std::to_string(n));
    }
    fs::rename(file_, aside, ec);
    if (ec) {
      log_.error("Profile " + name + " is not a profile (" + why + ") and cannot be set aside (" +
                 ec.message() + "); the profile is kept in memory only");
      return false;
    }
    // The companions keep their suffix after the new name, so SQLite still finds them beside the
    // file set aside.
    for (const char* suffix : {"-wal", "-shm"}) {
      const fs::path companion = name + suffix;
      if (fs::exists(companion, ec)) fs::rename(companion, aside.string() + suffix, ec);
    }
    log_.error("Profile " + name + " is not a profile (" + why + "); set aside as " + aside.string() +
               ", starting a fresh profile");
    v = Verdict::Missing;
  }
  if (v == Verdict::Unreadable) {
    cache_.clear();
    log_.error("Profile " + name + " cannot be read (" + why +
               "); it is left as it is and the profile is kept in memory only");
    return false;
  }
  loaded_ = v == Verdict::Ok;
  mayCreate_ = v == Verdict::Missing;
  if (lock == Lock::OtherCopy) {
    log_.warning("Profile " + name +
                 " is in use by another copy of the game; this copy reads it and keeps its own changes in "
                 "memory only");
    return loaded_;
  }
  // Also reached when the lock was unavailable for some reason other than another copy;
  // ensureWriter then tries to take it again.
  canWrite_ = true;
  if (!ensureWriter(why) && canWrite_) reportFailure(why);
  return isOpen();
}

// Builds the connection in a local object and stores it at the end, so a non-null db_ means the
// table exists and all five statements are ready. A false return with canWrite_ still set can be
// retried; stopWriting clears canWrite_ for good until the next open().
bool Prefs::ensureWriter(std::string& why) {
  if (db_) return true;
  if (lockFd_ < 0) {
    switch (takeLock(why)) {
      case Lock::Held:
        break;
      case Lock::OtherCopy:
        stopWriting("another copy of the game has taken it");
        why = "in use by another copy";
        return false;
      case Lock::Unavailable:
        why = "its lock cannot be taken: " + why;
        return false;
    }
  }
  auto d = std::make_unique<Db>();
  Conn& c = d->conn;
  // The file is created only if it was missing when opened. A profile that was read and then
  // vanished makes this fail instead of being replaced by an empty one.
  const int flags = SQLITE_OPEN_READWRITE | (mayCreate_ ? SQLITE_OPEN_CREATE : 0);
  std::string mode, version;
  bool ok = c.open(file_.c_str(), flags);
  // SQLite can fall back to read-only access and still report a successful open, so this has to be
  // asked.
  if (ok && sqlite3_db_readonly(c.db, "main") == 1) {
    c.why = "the file is read-only";
    ok = false;
  }
  if (ok) {
    sqlite3_busy_timeout(c.db, kBusyMs);
    ok = c.query("PRAGMA journal_mode=WAL", mode) && c.exec("PRAGMA synchronous=NORMAL");
  }
  if (ok && mode != "wal") {
    c.why = "the journal cannot be set up (" + mode + ")";
    ok = false;
  }
  // The layout is checked and created in one write transaction, so no other
  // writer can come between the check and the creation.
  ok = ok && c.exec("BEGIN IMMEDIATE");
  if (ok) {
    switch (schemaOf(c)) {
      case Schema::Empty:
        ok = c.exec(kCreateTable);
        break;
      case Schema::Ours:
        if (!loaded_) {
          // Created since we looked: keep what it holds under our own changes.
          ok = readRows(c, [this](const char* key, auto value) {
            // try_emplace leaves existing entries alone, so a newer value in memory wins. A
            // deleted key also has an entry, without a value, so its old row does not come back.
            cache_.try_emplace(key, Entry{value, false});
          });
        }
        break;
      case Schema::Foreign:
        stopWriting("it is not a profile (" + c.why + ")");
        why = c.why;
        return false;
      case Schema::Error:
        ok = false;
        break;
    }
  }
  ok = ok && c.query("PRAGMA user_version", version);
  // Set only when it differs: a healthy profile opens without a write.
  if (ok && version != std::to_string(kSchemaVersion))
    ok = c.exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
  ok = ok && c.exec("COMMIT");
  ok = ok && d->prepare(kUpsert, d->upsert) && d->prepare(kDelete, d->remove) &&
       d->prepare("BEGIN IMMEDIATE", d->begin) && d->prepare("COMMIT", d->commit) &&
       d->prepare("ROLLBACK", d->rollback);
  if (!ok) {
    why = c.why;
    return false;  // closing the connection rolls back what was begun
  }
  db_ = std::move(d);
  loaded_ = true;
  mayCreate_ = false;
  return true;
}

// Gives up writing but keeps the cache. The pending marks are cleared together with the list, so
// the two agree, and the lock is released for another copy.
void Prefs::stopWriting(const std::string& why) {
  log_.warning("Profile " + file_.string() + ": " + why + "; this copy keeps its changes in memory only");
  for (Cache::value_type* node : pending_) node->second.pending = false;
  pending_.clear();
  db_.reset();
  canWrite_ = false;
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

void Prefs::reportFailure(const std::string& why) {
  // Logs the first failure of a row; a later successful commit clears the flag.
  if (failing_) return;
  failing_ = true;
  log_.error("Profile " + file_.string() + " cannot be written (" + why +
             "); its values are kept in memory and saved once it can be written");
}

// Writes the whole queue in one transaction, so either every change lands or none does. On failure
// the queue is kept for the next try.
bool Prefs::commit() {
  if (pending_.empty()) return true;
  if (!canWrite_) return false;
  lastAttempt_ = std::chrono::steady_clock::now();
  std::string why;
  if (!ensureWriter(why)) {
    if (canWrite_) reportFailure(why);
    return false;
  }
  Db& d = *db_;
  bool ok = d.run(d.begin);
  for (std::size_t i = 0; ok && i < pending_.size(); ++i) {
    const std::string& key = pending_[i]->first;
    const Value& v = pending_[i]->second.value;
    sqlite3_stmt* st = std::holds_alternative<std::monostate>(v) ? d.remove : d.upsert;
    // Bound without a copy: the key lives in the cache entry, which stays in place until run() has
    // cleared the binding.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* n = std::get_if<int>(&v)) {
      sqlite3_bind_text(st, 2, kTypeInt, -1, SQLITE_STATIC);
      sqlite3_bind_int(st, 3, *n);
      sqlite3_bind_null(st, 4);
    } else if (const float* f = std::get_if<float>(&v)) {
      sqlite3_bind_text(st, 2, kTypeFloat, -1, SQLITE_STATIC);
      sqlite3_bind_null(st, 3);
      sqlite3_bind_double(st, 4, static_cast<double>(*f));
    }
    ok = d.run(st);
  }
  if (ok) {
    if (observer_) observer_(CommitPoint::Before);
    ok = d.run(d.commit);
  }
  if (!ok) {
    // Copied before the rollback, which can overwrite the error, and before db_.reset(), which
    // destroys what d refers to.
    why = d.conn.why;
    const int rc = d.conn.rc;
    // Some errors make SQLite roll back by itself; autocommit being off shows that the transaction
    // is still open.
    if (!sqlite3_get_autocommit(d.conn.db)) d.run(d.rollback);
    // Anything but a busy file: connect afresh on the next try, the disk or
    // its mode may have changed by then.
    if (!busy(rc)) db_.reset();
    reportFailure(why);
    return false;
  }
  const std::size_t saved = pending_.size();
  for (Cache::value_type* node : pending_) node->second.pending = false;
  pending_.clear();
  if (failing_) {
    failing_ = false;
    log_.info("Profile " + file_.string() + " written again (" + std::to_string(saved) + " changes saved)");
  }
  page::profileCommitted();
  if (observer_) observer_(CommitPoint::After);
  return true;
}

// Tries even while writes are failing, without waiting for the retry interval. Inside a
// transaction it writes nothing. True means nothing is queued, which also holds for a copy that
// keeps its changes in memory.
bool Prefs::flush() {
  if (depth_ == 0) commit();
  return pending_.empty();
}

void Prefs::tick() {
  if (pending_.empty() || depth_ > 0 || !canWrite_) return;
  // Counted from the start of the last attempt, so a failing disk or busy file is tried about once
  // a second and not on each tick.
  if (std::chrono::steady_clock::now() - lastAttempt_ < kRetryInterval) return;
  commit();
}

void Prefs::endTransaction() {
  // With nested transactions only the outermost end commits: at depth 2 the first end leaves 1 and
  // writes nothing. While writes fail, the retry is left to tick().
  if (--depth_ == 0 && !failing_) commit();
}

int Prefs::getInt(std::string_view key, int fallback) const {
  // A deleted key is still found here but holds neither number, so it ends at the fallback like an
  // absent one.
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  const Value& v = it->second.value;
  if (const int* i = std::get_if<int>(&v)) return *i;
  if (const float* f = std::get_if<float>(&v)) return roundToInt(*f);
  return fallback;
}

float Prefs::getFloat(std::string_view key, float fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  const Value& v = it->second.value;
  if (const float* f = std::get_if<float>(&v)) return *f;
  if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  return fallback;
}

bool Prefs::hasKey(std::string_view key) const {
  auto it = cache_.find(key);
  return it != cache_.end() && !std::holds_alternative<std::monostate>(it->second.value);
}

std::vector<Prefs::Item> Prefs::items() const {
  // Deleted keys match neither type and are left out. Sorting makes the result independent of the
  // cache's own order.
  std::vector<Item> out;
  for (const auto& [key, entry] : cache_) {
    if (const int* i = std::get_if<int>(&entry.value)) out.push_back({key, false, *i, 0.0f});
    if (const float* f = std::get_if<float>(&entry.value)) out.push_back({key, true, 0, *f});
  }
  std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  return out;
}

void Prefs::setInt(std::string_view key, int value) { write(key, value); }
void Prefs::setFloat(std::string_view key, float value) { write(key, value); }

int Prefs::addInt(std::string_view key, long long delta) {
  // A value held as a float is rounded first and is stored as an int from then on.
  const int value = addSaturated(getInt(key), delta);
  setInt(key, value);
  return value;
}

void Prefs::deleteKey(std::string_view key) {
  // Stores an empty value instead of erasing the entry, because the queue needs the key to delete
  // its row.
  if (hasKey(key)) write(key, std::monostate{});
}

// Values are equal only when type and number both match, so int 1 over float 1.0 counts as a
// change and is saved.
void Prefs::write(std::string_view key, const Value& v) {
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    it = cache_.emplace(std::string(key), Entry{v, false}).first;
  } else if (it->second.value == v) {
    return;  // already held, or already pending
  } else {
    it->second.value = v;
  }
  if (!canWrite_) return;
  // An entry is queued once however often it changes: three writes to a key within a transaction
  // save one row, with the last value.
  if (!it->second.pending) {
    it->second.pending = true;
    pending_.push_back(&*it);
  }
  if (depth_ == 0 && !failing_) commit();
}

}  // namespace sf
