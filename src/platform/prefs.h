#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace sf {

class Log;

// The preference store: int and float by key; an absent key reads 0. On
// SQLite, one row per key, every write committed at once; reads from memory.
class Prefs {
 public:
  explicit Prefs(Log& log);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates) the profile in `dir`. A file that cannot be read is
  // renamed aside and a fresh profile started. Returns false only when no
  // profile could be opened at all (then values live in memory).
  bool open(const std::filesystem::path& dir);
  void close();
  bool isOpen() const;

  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  bool hasKey(std::string_view key) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void deleteKey(std::string_view key);

 private:
  using Value = std::variant<int, float>;
  void write(std::string_view key, const Value& v);

  Log& log_;
  std::unordered_map<std::string, Value> cache_;
  struct Db;
  std::unique_ptr<Db> db_;
};

}  // namespace sf
