#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace sf {

class Log;

// a + b held to the 32-bit range: profile counters stop at the limits
// instead of wrapping.
int addSaturated(int a, long long b);

// The preference store: int and float by key; an absent key reads 0. On
// SQLite, one row per key with its type (WAL); reads come from memory.
// Reading an int key as a float gives its value; an int read of a float key
// gives the float rounded to the nearest integer, so a stored 2.9999998
// reads 3, as a player would count it. Stored values outside the 32-bit
// range read as the nearest limit (ints) or +-FLT_MAX (floats).
//
// Every write is committed at once, unless a Transaction is open: then all
// writes made under it are committed together when the outermost ends, so a
// kill leaves the file before or after the whole game action. A write the
// disk refuses (full, read-only, busy) stays in memory, is logged once and is
// retried by tick() and at close until it is saved.
//
// One copy of the game writes a profile folder at a time (a lock file); a
// second copy reads the values and keeps its own changes in memory only.
class Prefs {
 public:
  explicit Prefs(Log& log);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Groups writes into one commit; nests.
  class Transaction {
   public:
    explicit Transaction(Prefs& prefs) : prefs_(prefs) { ++prefs_.depth_; }
    ~Transaction() { prefs_.endTransaction(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    Prefs& prefs_;
  };
  [[nodiscard]] Transaction transaction() { return Transaction(*this); }

  // Opens `dir`/profile.db (creating `dir` too) and reads its values without
  // writing anything first. Only a file that is not a profile (not a
  // database, malformed, foreign layout) is renamed aside
  // (profile.db.corrupt-<time>, with its -wal and -shm) and a fresh profile
  // started. Returns true when the values were read or a fresh profile
  // started; false when the profile lives in memory only.
  bool open(const std::filesystem::path& dir);
  // Saves what is pending, closes the file and forgets the values.
  void close();
  bool isOpen() const;
  // This copy saves its changes into the file (it holds the folder's lock).
  bool writable() const { return canWrite_; }
  // The profile file in use, empty when in memory.
  std::filesystem::path file() const;

  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  bool hasKey(std::string_view key) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  // key += delta, saturating; returns the new value.
  int addInt(std::string_view key, long long delta);
  void deleteKey(std::string_view key);
  // Every key with its value, in key order (a recorded session starts from them).
  struct Item {
    std::string key;
    bool isFloat = false;
    int i = 0;
    float f = 0.0f;
  };
  std::vector<Item> items() const;

  // Changes not yet saved in the file.
  std::size_t pendingWrites() const { return pending_.size(); }
  // Tries to save the pending changes now; true when none is left.
  bool flush();
  // Called once a frame: retries pending changes every second or so.
  void tick();

  // Test seam: runs just before and just after each commit.
  enum class CommitPoint { Before, After };
  void setCommitObserver(std::function<void(CommitPoint)> observer) { observer_ = std::move(observer); }

 private:
  // monostate: deleted (kept so pending pointers stay valid).
  using Value = std::variant<std::monostate, int, float>;
  struct Entry {
    Value value;
    bool pending = false;
  };
  // Lets reads look a key up by string_view without building a string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Cache = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
  struct Db;

  void write(std::string_view key, const Value& v);
  void endTransaction();
  bool commit();
  bool ensureWriter(std::string& why);
  void stopWriting(const std::string& why);
  void reportFailure(const std::string& why);
  enum class Lock { Held, OtherCopy, Unavailable };
  Lock takeLock(std::string& why);

  Log& log_;
  Cache cache_;
  std::vector<Cache::value_type*> pending_;  // map nodes never move
  std::unique_ptr<Db> db_;                   // the writer's connection, once set up
  std::filesystem::path dir_;
  std::filesystem::path file_;
  std::function<void(CommitPoint)> observer_;
  std::chrono::steady_clock::time_point lastAttempt_{};
  int lockFd_ = -1;
  int depth_ = 0;
  bool loaded_ = false;     // values were read from the file
  bool canWrite_ = false;   // this copy may save into the file
  bool mayCreate_ = false;  // no profile yet: the writer creates it
  bool failing_ = false;    // the last save failed; logged once
};

}  // namespace sf
