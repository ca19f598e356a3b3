#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

class Game;

namespace playtest {
class Command;
}

// Runs a playtest script one frame at a time: tick() before each
// World::step executes commands until one asks for frames to pass. The
// headless driver steps 1/60 s; the window drives the same script with its
// own frames. The commands are the rows of one table (playtest_command.h);
// every name in the script (component, field, operation, scene, input
// action) is resolved when it is loaded, and a script that does not make
// sense is refused before anything runs.
class PlaytestRunner {
 public:
  enum class Status { Running, Passed, Failed, BadScript };

  PlaytestRunner();
  ~PlaytestRunner();

  // Reads and checks the whole script. False (status BadScript) on an error.
  bool load(const std::filesystem::path& file, Game& game);
  bool loadText(std::string_view text, std::string label, Game& game);

  Status tick(Game& game);
  Status status() const { return status_; }
  // "file:line: expected ..., got ..." once failed or refused.
  const std::string& message() const { return message_; }
  // 0 passed, 1 failed, 2 bad script, -1 still running.
  int exitCode() const;
  std::size_t commandCount() const { return cmds_.size(); }

  // The language, one command a line, generated from the command table.
  static std::string usage();

  // Frames without scaled time passing after which `seconds` gives up.
  static constexpr int kStalledFrames = 600;

 private:
  class Running;
  enum class Wait { None, Frames, Seconds };

  bool bad(int line, const std::string& what);

  std::string label_;
  std::vector<std::unique_ptr<playtest::Command>> cmds_;
  std::size_t pc_ = 0;
  Status status_ = Status::Running;
  std::string message_;
  Wait wait_ = Wait::None;
  std::int64_t framesLeft_ = 0;
  double secondsTarget_ = 0.0;
  double waitedSeconds_ = 0.0;
  double lastTime_ = 0.0;
  int stalled_ = 0;
  std::size_t audioMark_ = 0;
};

}  // namespace sf
