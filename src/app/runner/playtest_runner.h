#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect.h"

namespace sf {

class Game;
class World;
class SceneObject;

// Runs a playtest script one frame at a time: tick() before each
// World::step executes commands until one asks for frames to pass. The
// headless driver steps 1/60 s; the window drives the same script with its
// own frames. Every name in the script (component, field, operation, scene,
// input action) is resolved when it is loaded; a script that does not make
// sense is refused before anything runs.
class PlaytestRunner {
 public:
  enum class Status { Running, Passed, Failed, BadScript };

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

  // Frames without scaled time passing after which `seconds` gives up.
  static constexpr int kStalledFrames = 600;

 private:
  enum class Op {
    Pref,
    Scene,
    Frames,
    Seconds,
    Click,
    Slide,
    Input,
    Move,
    Call,
    Set,
    Expect,
    ExpectPref,
    ExpectActive,
    ExpectText,
    ExpectScene,
    ExpectLog,
    ExpectState,
    ExpectAudio,
    ExpectCount,
    ExpectDevice,
    Ad,
    Online,
    Seed,
    Relaunch
  };
  enum class Cmp { Eq, Ne, Lt, Gt, Le, Ge };
  // Equality within eps; the ordered tests give eps the benefit of the doubt.
  static bool compareNumbers(Cmp cmp, double v, double want, double eps);
  struct Value {
    enum class Type { Int, Float, Bool, Text, Null } type = Type::Null;
    std::int64_t i = 0;
    double f = 0.0;
    bool b = false;
    std::string s;
    bool quoted = false;
  };
  struct Target {
    std::string path;                 // "/Root/Child", or "@Type" as written
    const ClassInfo* type = nullptr;  // for @Type
  };
  struct Cmd {
    Op op;
    int line = 0;
    std::string text;  // the command as written, for messages
    Target target;
    const ClassInfo* cls = nullptr;
    const FieldInfo* field = nullptr;
    const OpInfo* operation = nullptr;
    std::string key;  // pref key, text, clip, state
    Cmp cmp = Cmp::Eq;
    Value value;
    bool hasValue = false;
    std::int64_t n = 0;
    double seconds = 0.0;
    float x = 0.0f, y = 0.0f;
    bool flag = false;
    int action = -1;
  };
  enum class Wait { None, Frames, Seconds };

  bool parseLine(const std::vector<std::string>& tok, const std::vector<bool>& quoted, int line, Game& game);
  bool bad(int line, const std::string& what);
  void fail(const Cmd& c, const std::string& expected, const std::string& got);
  void exec(const Cmd& c, Game& game);
  SceneObject* resolve(const Cmd& c, World& w);
  Component* componentOf(const Cmd& c, World& w);
  std::string label_;
  std::vector<Cmd> cmds_;
  std::size_t pc_ = 0;
  Status status_ = Status::Running;
  std::string message_;
  Wait wait_ = Wait::None;
  std::int64_t framesLeft_ = 0;
  double secondsTarget_ = 0.0;
  double lastTime_ = 0.0;
  int stalled_ = 0;
  std::size_t audioMark_ = 0;
};

}  // namespace sf
