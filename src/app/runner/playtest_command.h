#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect.h"

namespace sf {

class Game;
class World;
class SceneObject;
class Component;

// The playtest language: each command is a row of one table (name, usage,
// argument count, parse, run). Parsing resolves every name the command uses;
// running acts on the game or checks it.
namespace playtest {

enum class Cmp { Eq, Ne, Lt, Gt, Le, Ge };
const char* cmpName(Cmp c);
// Equality within eps; the ordered tests give eps the benefit of the doubt.
bool compareNumbers(Cmp cmp, double v, double want, double eps);

// An object named by its path "/Root/Child", or "@Type": the one active
// object carrying that component.
struct Target {
  std::string path;
  const ClassInfo* type = nullptr;
};

class Run;

// One command of a script, parsed.
class Command {
 public:
  virtual ~Command() = default;
  virtual void run(Run& r) const = 0;
  int line = 0;
  std::string text;  // as written, for messages
};

// The words of one line while it is parsed; every check reports through bad().
class Parser {
 public:
  Parser(const std::vector<std::string>& words, const std::vector<bool>& quoted, Game& game,
         std::string& error)
      : words_(words), quoted_(quoted), game_(game), error_(error) {}

  Game& game() const { return game_; }
  std::size_t argc() const { return words_.size() - 1; }
  // Word i, 0 being the command itself.
  const std::string& word(std::size_t i) const { return words_[i]; }
  bool quoted(std::size_t i) const { return quoted_[i]; }
  std::string text() const;

  // Records "expected <what>" style messages; always false, to return at once.
  bool bad(const std::string& what);
  bool value(std::size_t i, Value& v);
  bool number(std::size_t i, double& v);
  bool target(std::size_t i, Target& t);
  bool component(const std::string& name, const ClassInfo*& cls);
  bool comparison(std::size_t i, Cmp& c);
  bool boolean(std::size_t i, bool& out);
  bool quotedText(std::size_t i, std::string& out);

 private:
  const std::vector<std::string>& words_;
  const std::vector<bool>& quoted_;
  Game& game_;
  std::string& error_;
};

// What a running command may do to the runner: fail, wait, look things up.
class Run {
 public:
  virtual ~Run() = default;
  virtual Game& game() = 0;
  World& world();
  virtual void fail(const std::string& expected, const std::string& got) = 0;
  virtual bool failed() const = 0;
  virtual void waitFrames(std::int64_t n) = 0;
  virtual void waitSeconds(double s) = 0;
  // Start of "since the last step" for expect-audio.
  virtual std::size_t& audioMark() = 0;

  // The object a target names now; fails (and returns null) when there is none.
  SceneObject* resolve(const Target& t);
  Component* componentOf(const Target& t, const ClassInfo& cls);
};

struct CommandRow {
  std::string_view name;
  std::string_view args;  // the usage after the name
  std::string_view help;
  std::size_t minArgs;
  std::size_t maxArgs;
  std::unique_ptr<Command> (*parse)(Parser& p);
};

// Every command, in the order the usage lists them.
std::span<const CommandRow> commands();
// The language's usage text, one command a line, from the table.
std::string usage();

}  // namespace playtest
}  // namespace sf
