/*
 * Turns a script text into a list of parsed commands and plays them against a running game.
 * Loading splits each line into words, finds the command's row, checks the argument count and lets
 * the row parse it; the first error ends loading with BadScript. After that, tick() runs commands
 * from pc_ onward until one fails or asks for time to pass. Commands reach the runner through a
 * Running object, whose calls write the status_, message_ and wait_ that tick() reads back once
 * the command returns.
 */
#include "app/runner/playtest_runner.h"

#include <fstream>
#include <sstream>

#include "app/runner/autoplayer.h"
#include "app/runner/game.h"
#include "app/runner/playtest_command.h"
#include "platform/audio.h"
#include "platform/number_text.h"
#include "platform/world.h"

namespace sf {

namespace {

// Splits a line into words; double-quoted texts are one word (\" and \\ escape).
bool tokenize(std::string_view line, std::vector<std::string>& out, std::vector<bool>& quoted,
              std::string& err) {
  // The two output lists grow together, so quoted[i] tells whether out[i] was written in quotes. A
  // # starts a comment only where a word could start: a#b stays one word.
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // The file is read in binary mode, so a line ending in \r\n still carries its \r here;
    // counting it as blank keeps it out of the last word.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    if (c == '"') {
      std::string s;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A backslash gives the next character as it stands, whatever it is. One at the very end
        // of the line has nothing to escape and is kept, and the text is then reported as
        // unclosed.
        if (line[i] == '\\' && i + 1 < line.size()) {
          s += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          s += line[i++];
        }
      }
      if (!closed) {
        err = "expected a closing \", got the end of the line";
        return false;
      }
      out.push_back(std::move(s));
      quoted.push_back(true);
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.emplace_back(line.substr(start, i - start));
    quoted.push_back(false);
  }
  return true;
}

const playtest::CommandRow* findCommand(std::string_view name) {
  for (const playtest::CommandRow& c : playtest::commands()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

// What the running command sees of the runner.
class PlaytestRunner::Running final : public playtest::Run {
 public:
  Running(PlaytestRunner& r, Game& g, const playtest::Command& c) : runner_(r), game_(g), cmd_(c) {}
  Game& game() override { return game_; }
  void fail(const std::string& expected, const std::string& got) override {
    // This only records the failure: the command keeps running until it returns, and a second call
    // would replace the message.
    runner_.status_ = Status::Failed;
    runner_.message_ =
        runner_.label_ + ":" + std::to_string(cmd_.line) + ": expected " + expected + ", got " + got;
  }
  bool failed() const override { return runner_.status_ == Status::Failed; }
  void waitFrames(std::int64_t n) override {
    runner_.audioMark_ = world().audio().playedCount();
    runner_.wait_ = Wait::Frames;
    runner_.framesLeft_ = n;
  }
  void waitSeconds(double s) override {
    runner_.audioMark_ = world().audio().playedCount();
    // With nothing to wait for, wait_ stays None and tick() goes on to the next command in the
    // same frame. The audio mark has been moved all the same.
    if (s <= 0.0) return;
    runner_.wait_ = Wait::Seconds;
    runner_.waitedSeconds_ = s;
    runner_.secondsTarget_ = world().time().time + s;
    runner_.lastTime_ = world().time().time;
    runner_.stalled_ = 0;
  }
  std::size_t& audioMark() override { return runner_.audioMark_; }

 private:
  PlaytestRunner& runner_;
  Game& game_;
  const playtest::Command& cmd_;
};

// Defined here because the header only forward-declares Command, and destroying the unique_ptr
// list needs the complete type.
PlaytestRunner::PlaytestRunner() = default;
PlaytestRunner::~PlaytestRunner() = default;

std::string PlaytestRunner::usage() { return playtest::usage(); }

int PlaytestRunner::exitCode() const {
  switch (status_) {
    case Status::Passed:
      return 0;
    case Status::Failed:
      return 1;
    case Status::BadScript:
      return 2;
    case Status::Running:
      break;
  }
  return -1;
}

bool PlaytestRunner::load(const std::filesystem::path& file, Game& game) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    label_ = file.string();
    return bad(0, "expected a readable playtest script, got none");
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return loadText(ss.str(), file.string(), game);
}

bool PlaytestRunner::bad(int line, const std::string& what) {
  status_ = Status::BadScript;
  message_ = label_ + ":" + std::to_string(line) + ": " + what;
  return false;
}

bool PlaytestRunner::loadText(std::string_view text, std::string label, Game& game) {
  label_ = std::move(label);
  cmds_.clear();
  pc_ = 0;
  status_ = Status::Running;
  message_.clear();
  wait_ = Wait::None;
  int line = 0;
  std::size_t pos = 0;
  std::vector<std::string> words;
  std::vector<bool> quoted;
  // The <= lets the text after the last newline count as a line, even when empty. For "a\nb" pos
  // goes 0, 2, 4 and the loop ends after two lines. An empty text loads no commands, and its first
  // tick() passes.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view l = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++line;
    words.clear();
    quoted.clear();
    std::string err;
    if (!tokenize(l, words, quoted, err)) return bad(line, err);
    if (words.empty()) continue;
    const playtest::CommandRow* row = findCommand(words[0]);
    if (!row) return bad(line, "expected a command, got \"" + words[0] + "\"");
    playtest::Parser parser(words, quoted, game, err);
    const std::size_t argc = parser.argc();
    // Checked before parsing, so a row's parse function only sees argument counts within its own
    // limits.
    if (argc < row->minArgs || argc > row->maxArgs) {
      return bad(line, "expected " + std::string(row->name) + (row->args.empty() ? "" : " ") +
                           std::string(row->args) + ", got \"" + parser.text() + "\"");
    }
    std::unique_ptr<playtest::Command> cmd = row->parse(parser);
    if (!cmd) return bad(line, err);
    cmd->line = line;
    cmd->text = parser.text();
    cmds_.push_back(std::move(cmd));
  }
  return true;
}

PlaytestRunner::Status PlaytestRunner::tick(Game& game) {
  if (status_ != Status::Running) return status_;
  World& w = game.world();
  // Driven before the wait checks, so an autoplayer keeps playing while the script waits.
  if (Autoplayer* a = w.runState<AutoplayerSlot>().player.get()) a->drive(w);
  if (wait_ == Wait::Frames) {
    if (framesLeft_ > 0) {
      --framesLeft_;
      return status_;
    }
    wait_ = Wait::None;
  } else if (wait_ == Wait::Seconds) {
    const double t = w.time().time;
    // The small tolerance keeps rounding in the summed time from costing an extra frame.
    if (t + 1e-9 < secondsTarget_) {
      if (t == lastTime_) {
        if (++stalled_ >= kStalledFrames) {
          // pc_ already points past the waiting command, so pc_ - 1 gives the failure that
          // command's line number.
          Running(*this, game, *cmds_[pc_ - 1])
              .fail(shortestDecimal(static_cast<float>(waitedSeconds_)) + " scaled seconds to pass",
                    "time stopped for " + std::to_string(kStalledFrames) + " frames (time scale " +
                        shortestDecimal(w.time().timeScale) + ")");
          return status_;
        }
      } else {
        // Any change of time restarts the count, so only an unbroken run of kStalledFrames ticks
        // gives up.
        stalled_ = 0;
        lastTime_ = t;
      }
      return status_;
    }
    wait_ = Wait::None;
  }
  // Commands that ask for no wait all run within one tick, before the next step.
  while (pc_ < cmds_.size()) {
    const playtest::Command& c = *cmds_[pc_++];
    Running run(*this, game, c);
    c.run(run);
    // Tested before the wait, so a command that both failed and asked to wait ends the script at
    // once.
    if (status_ != Status::Running) return status_;
    if (wait_ == Wait::Frames) {
      if (framesLeft_ == 0) {
        wait_ = Wait::None;
        continue;
      }
      // For a wait of 3, this tick leaves 2, the next two ticks count down to 0, and the fourth
      // runs the following command. Three steps have then passed.
      --framesLeft_;  // this step is the first of them
      return status_;
    }
    if (wait_ == Wait::Seconds) return status_;
  }
  // Reached only once a wait left by the last command has run out, so a trailing wait is played in
  // full.
  status_ = Status::Passed;
  return status_;
}

}  // namespace sf
