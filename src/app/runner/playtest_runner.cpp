#include "app/runner/playtest_runner.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "app/runner/game.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

namespace {

// Splits a line into words; double-quoted texts are one word (\" and \\ escape).
bool tokenize(std::string_view line, std::vector<std::string>& out, std::vector<bool>& quoted,
              std::string& err) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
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

bool parseInt(const std::string& s, std::int64_t& v) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto [p, ec] = std::from_chars(b, e, v);
  return ec == std::errc{} && p == e && !s.empty();
}

bool parseFloat(const std::string& s, double& v) {
  if (s.empty()) return false;
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  in >> v;
  return !in.fail() && in.eof() && std::isfinite(v);
}

const char* cmpName(int c) {
  static const char* const kNames[] = {"==", "!=", "<", ">", "<=", ">="};
  return kNames[c];
}

std::string fmtFloat(double v) {
  std::ostringstream o;
  o.imbue(std::locale::classic());
  o << v;
  return o.str();
}

}  // namespace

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
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view l = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++line;
    std::vector<std::string> tok;
    std::vector<bool> quoted;
    std::string err;
    if (!tokenize(l, tok, quoted, err)) return bad(line, err);
    if (tok.empty()) continue;
    if (!parseLine(tok, quoted, line, game)) return false;
  }
  return true;
}

bool PlaytestRunner::parseLine(const std::vector<std::string>& tok, const std::vector<bool>& quoted, int line,
                               Game& game) {
  const std::string& word = tok[0];
  Cmd c;
  c.line = line;
  for (std::size_t i = 0; i < tok.size(); ++i)
    c.text += (i ? " " : "") + (quoted[i] ? "\"" + tok[i] + "\"" : tok[i]);
  const std::size_t argc = tok.size() - 1;
  auto need = [&](std::size_t lo, std::size_t hi, const char* usage) {
    if (argc < lo || argc > hi)
      return bad(line, std::string("expected ") + usage + ", got \"" + c.text + "\"");
    return true;
  };
  auto value = [&](std::size_t i, Value& v) {
    const std::string& s = tok[i];
    v = Value{};
    if (quoted[i]) {
      v.type = Value::Type::Text;
      v.s = s;
      v.quoted = true;
    } else if (s == "true" || s == "false") {
      v.type = Value::Type::Bool;
      v.b = s == "true";
    } else if (s == "null") {
      v.type = Value::Type::Null;
    } else if (parseInt(s, v.i)) {
      v.type = Value::Type::Int;
      v.f = static_cast<double>(v.i);
    } else if (parseFloat(s, v.f)) {
      v.type = Value::Type::Float;
    } else if (!s.empty() && s.front() == '/') {
      v.type = Value::Type::Text;  // an object path
      v.s = s;
    } else {
      return bad(line,
                 "expected an int, a float, true/false, null or a double-quoted text, got \"" + s + "\"");
    }
    return true;
  };
  auto target = [&](std::size_t i) {
    const std::string& s = tok[i];
    c.target.path = s;
    if (!s.empty() && s.front() == '@') {
      c.target.type = game.registry().find(std::string_view(s).substr(1));
      if (!c.target.type) return bad(line, "expected @ and a registered component type, got \"" + s + "\"");
      return true;
    }
    if (s.empty() || s.front() != '/')
      return bad(line, "expected an object path \"/Root/Child\" or @Type, got \"" + s + "\"");
    return true;
  };
  auto component = [&](const std::string& name) {
    c.cls = game.registry().find(name);
    if (!c.cls) return bad(line, "expected a registered component type, got \"" + name + "\"");
    return true;
  };
  auto comparison = [&](const std::string& s) {
    for (int k = 0; k < 6; ++k) {
      if (s == cmpName(k)) {
        c.cmp = static_cast<Cmp>(k);
        return true;
      }
    }
    return bad(line, "expected one of == != < > <= >=, got \"" + s + "\"");
  };
  auto boolean = [&](std::size_t i, bool& out) {
    if (tok[i] == "true" || tok[i] == "false") {
      out = tok[i] == "true";
      return true;
    }
    return bad(line, "expected true or false, got \"" + tok[i] + "\"");
  };
  auto fieldRef = [&](const std::string& s) {
    const auto dot = s.find('.');
    if (dot == std::string::npos) return bad(line, "expected Component.field, got \"" + s + "\"");
    if (!component(s.substr(0, dot))) return false;
    c.field = c.cls->field(s.substr(dot + 1));
    if (!c.field)
      return bad(line, "expected a field of " + c.cls->name + ", got \"" + s.substr(dot + 1) + "\"");
    switch (c.field->type->kind) {
      case Kind::Bool:
      case Kind::Int:
      case Kind::Float:
      case Kind::String:
      case Kind::Enum:
      case Kind::Object:
      case Kind::Component:
        return true;
      default:
        return bad(line, "expected a field holding a number, bool, text, enum or reference, got " +
                             c.cls->name + "." + c.field->name + " of type " + c.field->type->name);
    }
  };
  // Whether `v` can be compared with or written to the field.
  auto fits = [&](const Value& v, bool ordered) {
    const Kind k = c.field->type->kind;
    const bool number = v.type == Value::Type::Int || v.type == Value::Type::Float;
    bool ok = false;
    switch (k) {
      case Kind::Bool:
        ok = v.type == Value::Type::Bool && !ordered;
        break;
      case Kind::Int:
      case Kind::Enum:
        ok = (v.type == Value::Type::Int && v.i >= INT32_MIN && v.i <= INT32_MAX) || (ordered && number);
        break;
      case Kind::Float:
        ok = number;
        break;
      case Kind::String:
        ok = v.type == Value::Type::Text && v.quoted && !ordered;
        break;
      case Kind::Object:
      case Kind::Component:
        ok = (v.type == Value::Type::Null ||
              (v.type == Value::Type::Text && !v.s.empty() && v.s.front() == '/')) &&
             !ordered;
        break;
      default:
        break;
    }
    if (!ok) {
      return bad(line, std::string("expected a value ") + (ordered ? "ordered against " : "for ") +
                           c.cls->name + "." + c.field->name + " (" + c.field->type->name + "), got \"" +
                           tok.back() + "\"");
    }
    return true;
  };

  if (word == "pref") {
    c.op = Op::Pref;
    if (!need(2, 2, "pref <key> <int|float>") || !value(2, c.value)) return false;
    if (c.value.type != Value::Type::Int && c.value.type != Value::Type::Float) {
      return bad(line, "expected an int or a float, got \"" + tok[2] + "\"");
    }
    c.key = tok[1];
  } else if (word == "scene") {
    c.op = Op::Scene;
    if (!need(1, 1, "scene <build index|name>")) return false;
    std::int64_t i = -1;
    if (!parseInt(tok[1], i)) i = game.world().scenes().buildIndexOf(tok[1]);
    if (i < 0 || i >= game.world().scenes().buildCount()) {
      return bad(line, "expected a build index or scene name from the build list, got \"" + tok[1] + "\"");
    }
    c.n = i;
  } else if (word == "frames") {
    c.op = Op::Frames;
    if (!need(1, 1, "frames <n>")) return false;
    if (!parseInt(tok[1], c.n) || c.n < 0)
      return bad(line, "expected a frame count >= 0, got \"" + tok[1] + "\"");
  } else if (word == "seconds") {
    c.op = Op::Seconds;
    if (!need(1, 1, "seconds <s>")) return false;
    if (!parseFloat(tok[1], c.seconds) || c.seconds < 0) {
      return bad(line, "expected seconds >= 0, got \"" + tok[1] + "\"");
    }
  } else if (word == "click") {
    c.op = Op::Click;
    if (!need(1, 1, "click <object path>") || !target(1)) return false;
  } else if (word == "slide") {
    c.op = Op::Slide;
    if (!need(2, 2, "slide <object path> <value>") || !target(1)) return false;
    if (!parseFloat(tok[2], c.seconds)) return bad(line, "expected a slider value, got \"" + tok[2] + "\"");
  } else if (word == "input") {
    c.op = Op::Input;
    if (!need(2, 2, "input <action> <down|up>")) return false;
    c.action = inputActionFromName(tok[1].c_str());
    if (c.action < 0) {
      return bad(line, "expected attack, block, jump, roll, sprint, power1..power5 or pause, got \"" +
                           tok[1] + "\"");
    }
    if (tok[2] != "down" && tok[2] != "up") return bad(line, "expected down or up, got \"" + tok[2] + "\"");
    c.flag = tok[2] == "down";
  } else if (word == "move") {
    c.op = Op::Move;
    double x = 0, y = 0;
    if (!need(2, 2, "move <x> <y>")) return false;
    if (!parseFloat(tok[1], x) || !parseFloat(tok[2], y))
      return bad(line, "expected two numbers, got \"" + c.text + "\"");
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
  } else if (word == "call") {
    c.op = Op::Call;
    if (!need(3, 4, "call <path> <Component> <op> [arg]") || !target(1) || !component(tok[2])) return false;
    c.operation = c.cls->op(tok[3]);
    if (!c.operation)
      return bad(line, "expected an operation of " + c.cls->name + ", got \"" + tok[3] + "\"");
    const ArgKind want = c.operation->arg;
    if (argc == 4) {
      if (!value(4, c.value)) return false;
      c.hasValue = true;
      const Value::Type t = c.value.type;
      const bool ok = (want == ArgKind::Int && t == Value::Type::Int && c.value.i >= INT32_MIN &&
                       c.value.i <= INT32_MAX) ||
                      (want == ArgKind::Float && (t == Value::Type::Int || t == Value::Type::Float)) ||
                      (want == ArgKind::Bool && t == Value::Type::Bool) ||
                      (want == ArgKind::String && t == Value::Type::Text && c.value.quoted) ||
                      (want == ArgKind::Object &&
                       (t == Value::Type::Null || (t == Value::Type::Text && c.value.s.starts_with('/'))));
      if (!ok) {
        return bad(line, std::string("expected ") +
                             (want == ArgKind::None ? "no argument" : argKindName(want)) + " for " +
                             c.cls->name + "." + c.operation->name + ", got \"" + tok[4] + "\"");
      }
    } else if (want != ArgKind::None && want != ArgKind::Object) {
      return bad(line, std::string("expected an argument of type ") + argKindName(want) + " for " +
                           c.cls->name + "." + c.operation->name + ", got none");
    }
  } else if (word == "set") {
    c.op = Op::Set;
    if (!need(3, 3, "set <path> <Component>.<field> <value>") || !target(1) || !fieldRef(tok[2]) ||
        !value(3, c.value) || !fits(c.value, false)) {
      return false;
    }
  } else if (word == "expect") {
    c.op = Op::Expect;
    if (!need(4, 4, "expect <path> <Component>.<field> <op> <value>") || !target(1) || !fieldRef(tok[2]) ||
        !comparison(tok[3]) || !value(4, c.value)) {
      return false;
    }
    if (!fits(c.value, c.cmp != Cmp::Eq && c.cmp != Cmp::Ne)) return false;
  } else if (word == "expect-pref") {
    c.op = Op::ExpectPref;
    if (!need(3, 3, "expect-pref <key> <op> <value>") || !comparison(tok[2]) || !value(3, c.value))
      return false;
    if (c.value.type != Value::Type::Int && c.value.type != Value::Type::Float) {
      return bad(line, "expected an int or a float, got \"" + tok[3] + "\"");
    }
    c.key = tok[1];
  } else if (word == "expect-active") {
    c.op = Op::ExpectActive;
    if (!need(2, 2, "expect-active <path> <true|false>") || !target(1) || !boolean(2, c.flag)) return false;
  } else if (word == "expect-text") {
    c.op = Op::ExpectText;
    if (!need(2, 2, "expect-text <path> \"<text>\"") || !target(1)) return false;
    if (!quoted[2]) return bad(line, "expected a double-quoted text, got \"" + tok[2] + "\"");
    c.key = tok[2];
  } else if (word == "expect-scene") {
    c.op = Op::ExpectScene;
    if (!need(1, 1, "expect-scene <build index>")) return false;
    if (!parseInt(tok[1], c.n)) {
      c.n = game.world().scenes().buildIndexOf(tok[1]);
      if (c.n < 0) return bad(line, "expected a build index, got \"" + tok[1] + "\"");
    }
  } else if (word == "expect-log") {
    c.op = Op::ExpectLog;
    if (!need(1, 1, "expect-log \"<text>\"")) return false;
    if (!quoted[1]) return bad(line, "expected a double-quoted text, got \"" + tok[1] + "\"");
    c.key = tok[1];
  } else if (word == "expect-state") {
    c.op = Op::ExpectState;
    if (!need(2, 2, "expect-state <path> <state>") || !target(1)) return false;
    c.key = tok[2];
  } else if (word == "expect-audio") {
    c.op = Op::ExpectAudio;
    if (!need(1, 3, "expect-audio \"<clip>\" [<op> <count>]")) return false;
    c.key = tok[1];
    if (argc > 1) {
      if (argc != 3 || !comparison(tok[2]) || !value(3, c.value) || c.value.type != Value::Type::Int) {
        return bad(line, "expected expect-audio \"<clip>\" <op> <count>, got \"" + c.text + "\"");
      }
      c.hasValue = true;
    }
  } else if (word == "expect-count") {
    c.op = Op::ExpectCount;
    if (!need(3, 3, "expect-count <object name> <op> <count>") || !comparison(tok[2]) || !value(3, c.value))
      return false;
    if (c.value.type != Value::Type::Int) return bad(line, "expected a count, got \"" + tok[3] + "\"");
    c.key = tok[1];
  } else if (word == "expect-device") {
    c.op = Op::ExpectDevice;
    if (!need(3, 3, "expect-device <quality|volume|vibrations|links|timescale> <op> <value>")) return false;
    if (tok[1] != "quality" && tok[1] != "volume" && tok[1] != "vibrations" && tok[1] != "links" &&
        tok[1] != "timescale")
      return bad(line, "expected quality, volume, vibrations, links or timescale, got \"" + tok[1] + "\"");
    if (!comparison(tok[2]) || !value(3, c.value)) return false;
    if (c.value.type != Value::Type::Int && c.value.type != Value::Type::Float) {
      return bad(line, "expected an int or a float, got \"" + tok[3] + "\"");
    }
    c.key = tok[1];
  } else if (word == "ad") {
    c.op = Op::Ad;
    if (!need(1, 1, "ad <finish|cancel>")) return false;
    if (tok[1] != "finish" && tok[1] != "cancel")
      return bad(line, "expected finish or cancel, got \"" + tok[1] + "\"");
    // The ad service is a package component; bound by its registered names.
    c.cls = game.registry().find("AdService");
    if (!c.cls) return bad(line, "expected a registered AdService component, got none");
    c.operation = c.cls->op(tok[1] == "finish" ? "finishAd" : "cancelAd");
    if (!c.operation) return bad(line, "expected AdService to have finishAd and cancelAd, got none");
  } else if (word == "online") {
    c.op = Op::Online;
    if (!need(1, 1, "online <true|false>") || !boolean(1, c.flag)) return false;
  } else if (word == "seed") {
    c.op = Op::Seed;
    if (!need(1, 1, "seed <n>")) return false;
    if (!parseInt(tok[1], c.n) || c.n < 0) return bad(line, "expected a seed >= 0, got \"" + tok[1] + "\"");
  } else if (word == "relaunch") {
    c.op = Op::Relaunch;
    if (!need(0, 0, "relaunch")) return false;
  } else {
    return bad(line, "expected a command, got \"" + word + "\"");
  }
  cmds_.push_back(std::move(c));
  return true;
}

// ---- running -----------------------------------------------------------------

void PlaytestRunner::fail(const Cmd& c, const std::string& expected, const std::string& got) {
  status_ = Status::Failed;
  message_ = label_ + ":" + std::to_string(c.line) + ": expected " + expected + ", got " + got;
}

PlaytestRunner::Status PlaytestRunner::tick(Game& game) {
  if (status_ != Status::Running) return status_;
  World& w = game.world();
  if (wait_ == Wait::Frames) {
    if (framesLeft_ > 0) {
      --framesLeft_;
      return status_;
    }
    wait_ = Wait::None;
  } else if (wait_ == Wait::Seconds) {
    const double t = w.time().time;
    if (t + 1e-9 < secondsTarget_) {
      if (t == lastTime_) {
        if (++stalled_ >= kStalledFrames) {
          fail(cmds_[pc_ - 1], fmtFloat(cmds_[pc_ - 1].seconds) + " scaled seconds to pass",
               "time stopped for " + std::to_string(kStalledFrames) + " frames (time scale " +
                   fmtFloat(w.time().timeScale) + ")");
          return status_;
        }
      } else {
        stalled_ = 0;
        lastTime_ = t;
      }
      return status_;
    }
    wait_ = Wait::None;
  }
  while (pc_ < cmds_.size()) {
    const Cmd& c = cmds_[pc_++];
    exec(c, game);
    if (status_ != Status::Running) return status_;
    if (wait_ == Wait::Frames) {
      if (framesLeft_ == 0) {
        wait_ = Wait::None;
        continue;
      }
      --framesLeft_;  // this step is the first of them
      return status_;
    }
    if (wait_ == Wait::Seconds) return status_;
  }
  status_ = Status::Passed;
  return status_;
}

SceneObject* PlaytestRunner::resolve(const Cmd& c, World& w) {
  if (!c.target.type) {
    SceneObject* o = w.find(c.target.path);
    if (!o) fail(c, "an object at " + c.target.path, "none");
    return o;
  }
  // @Type: the one active object carrying the component.
  SceneObject* hit = nullptr;
  int count = 0;
  struct Walk {
    const ClassInfo& cls;
    SceneObject*& hit;
    int& count;
    void run(SceneObject& o) {
      if (!o.activeInHierarchy()) return;
      if (o.getComponent(cls)) {
        hit = &o;
        ++count;
      }
      for (SceneObject* k : o.children()) run(*k);
    }
  };
  Walk walk{*c.target.type, hit, count};
  for (SceneObject* r : w.roots()) walk.run(*r);
  if (count != 1) {
    fail(c, "one active object with " + c.target.type->name, std::to_string(count));
    return nullptr;
  }
  return hit;
}

Component* PlaytestRunner::componentOf(const Cmd& c, World& w) {
  SceneObject* o = resolve(c, w);
  if (!o) return nullptr;
  Component* comp = o->getComponent(*c.cls);
  if (!comp) fail(c, "a " + c.cls->name + " on " + o->path(), "none");
  return comp;
}

void PlaytestRunner::exec(const Cmd& c, Game& game) {
  World& w = game.world();
  switch (c.op) {
    case Op::Pref:
      if (c.value.type == Value::Type::Int) {
        w.prefs().setInt(c.key, static_cast<int>(c.value.i));
      } else {
        w.prefs().setFloat(c.key, static_cast<float>(c.value.f));
      }
      break;
    case Op::Scene:
      if (!w.scenes().loadScene(static_cast<int>(c.n))) {
        fail(c, "scene " + std::to_string(c.n) + " to load", "a refused load (see the log)");
      }
      break;
    case Op::Frames:
      audioMark_ = w.audio().played().size();
      wait_ = Wait::Frames;
      framesLeft_ = c.n;
      break;
    case Op::Seconds:
      audioMark_ = w.audio().played().size();
      if (c.seconds > 0.0) {
        wait_ = Wait::Seconds;
        secondsTarget_ = w.time().time + c.seconds;
        lastTime_ = w.time().time;
        stalled_ = 0;
      }
      break;
    case Op::Click: {
      SceneObject* o = resolve(c, w);
      if (!o) return;
      if (auto* b = o->getComponent<Button>()) {
        if (!o->activeInHierarchy() || !b->isEnabled())
          return fail(c, "an active button at " + o->path(), "inactive");
        if (!b->interactable) return fail(c, "an interactable button at " + o->path(), "not interactable");
        b->click();
      } else if (auto* t = o->getComponent<Toggle>()) {
        if (!o->activeInHierarchy() || !t->isEnabled())
          return fail(c, "an active toggle at " + o->path(), "inactive");
        if (!t->interactable) return fail(c, "an interactable toggle at " + o->path(), "not interactable");
        t->setIsOn(!t->isOn);
      } else {
        fail(c, "a button at " + o->path(), "none");
      }
      break;
    }
    case Op::Slide: {
      SceneObject* o = resolve(c, w);
      if (!o) return;
      auto* s = o->getComponent<Slider>();
      if (!s) return fail(c, "a slider at " + o->path(), "none");
      if (!o->activeInHierarchy() || !s->isEnabled())
        return fail(c, "an active slider at " + o->path(), "inactive");
      if (!s->interactable) return fail(c, "an interactable slider at " + o->path(), "not interactable");
      s->setValue(static_cast<float>(c.seconds));
      break;
    }
    case Op::Input:
      w.input().set(static_cast<Input::Action>(c.action), c.flag);
      break;
    case Op::Move:
      w.input().move = Vec2{c.x, c.y};
      break;
    case Op::Call: {
      Component* comp = componentOf(c, w);
      if (!comp) return;
      Arg a;
      if (c.hasValue) {
        switch (c.value.type) {
          case Value::Type::Int:
            a.kind = ArgKind::Int;
            a.i = static_cast<int>(c.value.i);
            a.f = static_cast<float>(c.value.i);
            break;
          case Value::Type::Float:
            a.kind = ArgKind::Float;
            a.f = static_cast<float>(c.value.f);
            break;
          case Value::Type::Bool:
            a.kind = ArgKind::Bool;
            a.b = c.value.b;
            break;
          case Value::Type::Text:
            if (c.operation->arg == ArgKind::Object) {
              SceneObject* o = w.find(c.value.s);
              if (!o) return fail(c, "an object at " + c.value.s, "none");
              a.kind = ArgKind::Object;
              a.o = o;
            } else {
              a.kind = ArgKind::String;
              a.s = c.value.s;
            }
            break;
          case Value::Type::Null:
            a.kind = ArgKind::Object;
            break;
        }
      }
      c.operation->call(*comp, a);
      break;
    }
    case Op::Set: {
      Component* comp = componentOf(c, w);
      if (!comp) return;
      void* p = c.cls->addressOf(*comp, *c.field);
      const TypeInfo& t = *c.field->type;
      switch (t.kind) {
        case Kind::Bool:
          *static_cast<bool*>(p) = c.value.b;
          break;
        case Kind::Int:
          *static_cast<int*>(p) = static_cast<int>(c.value.i);
          break;
        case Kind::Enum:
          t.setEnum(p, static_cast<int>(c.value.i));
          break;
        case Kind::Float:
          *static_cast<float*>(p) = static_cast<float>(c.value.f);
          break;
        case Kind::String:
          *static_cast<std::string*>(p) = c.value.s;
          break;
        case Kind::Object:
        case Kind::Component: {
          RefBase* r = t.asRef(p);
          if (c.value.type == Value::Type::Null) {
            r->reset();
            break;
          }
          SceneObject* o = w.find(c.value.s);
          if (!o) return fail(c, "an object at " + c.value.s, "none");
          if (t.kind == Kind::Object) {
            r->assign(o);
          } else if (Component* target = t.findOn(*o)) {
            r->assign(target);
          } else {
            return fail(c, "a component of the field's type on " + c.value.s, "none");
          }
          break;
        }
        default:
          break;
      }
      break;
    }
    case Op::Expect: {
      Component* comp = componentOf(c, w);
      if (!comp) return;
      void* p = c.cls->addressOf(*comp, *c.field);
      const TypeInfo& t = *c.field->type;
      const std::string what = c.target.path + " " + c.cls->name + "." + c.field->name + " " +
                               cmpName(static_cast<int>(c.cmp)) + " ";
      auto compare = [&](double a, double b) {
        return compareNumbers(c.cmp, a, b, 1e-4 * std::max(1.0, std::abs(b)));
      };
      switch (t.kind) {
        case Kind::Bool: {
          const bool v = *static_cast<bool*>(p);
          if ((v == c.value.b) != (c.cmp == Cmp::Eq))
            fail(c, what + (c.value.b ? "true" : "false"), v ? "true" : "false");
          break;
        }
        case Kind::Int:
        case Kind::Enum:
        case Kind::Float: {
          const double v = t.kind == Kind::Int    ? *static_cast<int*>(p)
                           : t.kind == Kind::Enum ? t.getEnum(p)
                                                  : static_cast<double>(*static_cast<float*>(p));
          const double want = c.value.type == Value::Type::Int ? static_cast<double>(c.value.i) : c.value.f;
          if (!compare(v, want)) {
            fail(c,
                 what + (c.value.type == Value::Type::Int ? std::to_string(c.value.i) : fmtFloat(c.value.f)),
                 fmtFloat(v));
          }
          break;
        }
        case Kind::String: {
          const std::string& v = *static_cast<std::string*>(p);
          if ((v == c.value.s) != (c.cmp == Cmp::Eq))
            fail(c, what + "\"" + c.value.s + "\"", "\"" + v + "\"");
          break;
        }
        case Kind::Object:
        case Kind::Component: {
          const Object* o = t.asRef(p)->object();
          std::string v = "null";
          if (auto* so = dynamic_cast<const SceneObject*>(o)) {
            v = so->path();
          } else if (auto* co = dynamic_cast<const Component*>(o)) {
            v = co->object().path();
          }
          const std::string want = c.value.type == Value::Type::Null ? "null" : c.value.s;
          if ((v == want) != (c.cmp == Cmp::Eq)) fail(c, what + want, v);
          break;
        }
        default:
          break;
      }
      break;
    }
    case Op::ExpectPref: {
      const bool isInt = c.value.type == Value::Type::Int;
      const double v = isInt ? w.prefs().getInt(c.key) : static_cast<double>(w.prefs().getFloat(c.key));
      const double want = isInt ? static_cast<double>(c.value.i) : c.value.f;
      const double eps = isInt ? 0.0 : 1e-4 * std::max(1.0, std::abs(want));
      if (!compareNumbers(c.cmp, v, want, eps)) {
        fail(c,
             "pref \"" + c.key + "\" " + cmpName(static_cast<int>(c.cmp)) + " " +
                 (isInt ? std::to_string(c.value.i) : fmtFloat(c.value.f)),
             w.prefs().hasKey(c.key) ? fmtFloat(v) : "absent (reads " + fmtFloat(v) + ")");
      }
      break;
    }
    case Op::ExpectActive: {
      SceneObject* o = resolve(c, w);
      if (!o) return;
      if (o->activeInHierarchy() != c.flag) {
        fail(c, o->path() + " active " + (c.flag ? "true" : "false"),
             o->activeInHierarchy() ? "true" : "false");
      }
      break;
    }
    case Op::ExpectText: {
      SceneObject* o = resolve(c, w);
      if (!o) return;
      const std::string* v = nullptr;
      if (auto* t = o->getComponent<Text>()) {
        v = &t->text;
      } else if (auto* b = o->getComponent<Button>()) {
        v = &b->label;
      } else if (auto* g = o->getComponent<Toggle>()) {
        v = &g->label;
      }
      if (!v) return fail(c, "a text on " + o->path(), "none");
      if (*v != c.key) fail(c, o->path() + " text \"" + c.key + "\"", "\"" + *v + "\"");
      break;
    }
    case Op::ExpectScene:
      if (w.scenes().activeBuildIndex() != c.n) {
        fail(c, "scene " + std::to_string(c.n), std::to_string(w.scenes().activeBuildIndex()));
      }
      break;
    case Op::ExpectLog:
      if (!w.log().contains(c.key)) fail(c, "a log line containing \"" + c.key + "\"", "none");
      break;
    case Op::ExpectState: {
      SceneObject* o = resolve(c, w);
      if (!o) return;
      auto* a = o->getComponent<Animator>();
      if (!a) return fail(c, "an Animator on " + o->path(), "none");
      if (a->currentState() != c.key)
        fail(c, o->path() + " in state \"" + c.key + "\"", "\"" + a->currentState() + "\"");
      break;
    }
    case Op::ExpectAudio: {
      const auto& played = w.audio().played();
      bool found = false;
      std::string seen;
      std::int64_t times = 0;
      for (std::size_t i = std::min(audioMark_, played.size()); i < played.size(); ++i) {
        if (played[i] == c.key) {
          found = true;
          ++times;
        }
        seen += (seen.empty() ? "\"" : ", \"") + played[i] + "\"";
      }
      if (c.hasValue) {
        if (!compareNumbers(c.cmp, double(times), double(c.value.i), 0.0)) {
          fail(c,
               "clip \"" + c.key + "\" played " + cmpName(static_cast<int>(c.cmp)) + " " +
                   std::to_string(c.value.i) + " times since the last step",
               std::to_string(times) + " (" + (seen.empty() ? "none" : seen) + ")");
        }
      } else if (!found) {
        fail(c, "clip \"" + c.key + "\" played since the last step", seen.empty() ? "none" : seen);
      }
      break;
    }
    case Op::ExpectCount: {
      std::vector<SceneObject*> all;
      std::int64_t n = 0;
      for (SceneObject* r : w.roots()) {
        all.assign(1, r);
        while (!all.empty()) {
          SceneObject* o = all.back();
          all.pop_back();
          if (!o->activeInHierarchy()) continue;
          if (o->name() == c.key) ++n;
          all.insert(all.end(), o->children().begin(), o->children().end());
        }
      }
      if (!compareNumbers(c.cmp, double(n), double(c.value.i), 0.0)) {
        fail(c,
             "active objects called \"" + c.key + "\" " + cmpName(static_cast<int>(c.cmp)) + " " +
                 std::to_string(c.value.i),
             std::to_string(n));
      }
      break;
    }
    case Op::ExpectDevice: {
      const Device& d = w.device();
      const double v = c.key == "quality"      ? d.qualityLevel()
                       : c.key == "volume"     ? static_cast<double>(d.listenerVolume())
                       : c.key == "vibrations" ? d.vibrationCount()
                       : c.key == "timescale"  ? static_cast<double>(w.time().timeScale)
                                               : static_cast<double>(d.openedLinks().size());
      const double want = c.value.type == Value::Type::Int ? static_cast<double>(c.value.i) : c.value.f;
      if (!compareNumbers(c.cmp, v, want, 1e-4 * std::max(1.0, std::abs(want)))) {
        fail(c,
             "device " + c.key + " " + cmpName(static_cast<int>(c.cmp)) + " " +
                 (c.value.type == Value::Type::Int ? std::to_string(c.value.i) : fmtFloat(c.value.f)),
             fmtFloat(v));
      }
      break;
    }
    case Op::Ad: {
      Component* ad = w.findObjectOfType(*c.cls, true);
      if (!ad) return fail(c, "an AdService in the scene", "none");
      c.operation->call(*ad, Arg{});
      break;
    }
    case Op::Online:
      w.device().setInternetReachable(c.flag);
      break;
    case Op::Seed:
      w.random().setSeed(static_cast<std::uint64_t>(c.n));
      break;
    case Op::Relaunch:
      game.relaunch();
      audioMark_ = 0;
      break;
  }
}

bool PlaytestRunner::compareNumbers(Cmp cmp, double v, double want, double eps) {
  switch (cmp) {
    case Cmp::Eq:
      return std::abs(v - want) <= eps;
    case Cmp::Ne:
      return std::abs(v - want) > eps;
    case Cmp::Lt:
      return v < want;
    case Cmp::Gt:
      return v > want;
    case Cmp::Le:
      return v <= want + eps;
    case Cmp::Ge:
      return v >= want - eps;
  }
  return false;
}

}  // namespace sf
