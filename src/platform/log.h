#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sf {

// The diagnostic log: written through spdlog and kept in memory so tests and
// the headless runner can search it. The player never sees it. Debug lines
// (what happens on every hit, say) are kept but reach the console only
// when spdlog's level is lowered to debug.
class Log {
 public:
  enum class Level { Debug, Info, Warning, Error };
  struct Record {
    Level level;
    std::string text;
  };

  void debug(std::string_view text) { write(Level::Debug, text); }
  void info(std::string_view text) { write(Level::Info, text); }
  void warning(std::string_view text) { write(Level::Warning, text); }
  void error(std::string_view text) { write(Level::Error, text); }
  void write(Level level, std::string_view text);

  // Index of the first record that contains `text` at or after `from`, or -1.
  long find(std::string_view text, std::size_t from = 0) const;
  bool contains(std::string_view text) const { return find(text) >= 0; }
  const std::vector<Record>& records() const { return records_; }
  std::size_t errorCount() const { return errors_; }
  // Quiet mode keeps the record but prints nothing below errors.
  void setEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<Record> records_;
  std::size_t errors_ = 0;
  bool echo_ = true;
};

}  // namespace sf
