#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace sf {

class Log;

// The preference store: int and float by key; an absent key reads 0. On
// SQLite, one row per key with its type, every write committed at once (WAL);
// reads come from memory. Reading an int key as a float gives its value; an
// int read of a float key gives the float rounded to the nearest integer,
// so a stored 2.9999998 reads 3, as a player would count it.
class Prefs {
 public:
  explicit Prefs(Log& log);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates) `dir`/profile.db, creating `dir` too. A file that
  // cannot be opened, fails its check or has a foreign layout is renamed aside
  // (profile.db.corrupt-<time>) with a log line and a fresh profile started.
  // Returns false only when no profile could be opened at all (then values
  // live in memory).
  bool open(const std::filesystem::path& dir);
  // Closes the file and forgets the values; a later open reads them back.
  void close();
  bool isOpen() const;
  // The profile file in use, empty when in memory.
  std::filesystem::path file() const;

  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  bool hasKey(std::string_view key) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void deleteKey(std::string_view key);

 private:
  using Value = std::variant<int, float>;
  // Lets reads look a key up by string_view without building a string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void write(std::string_view key, const Value& v);

  Log& log_;
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> cache_;
  struct Db;
  std::unique_ptr<Db> db_;
};

}  // namespace sf
