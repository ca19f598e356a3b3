#include "platform/animator_controller.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <unordered_map>

#include "platform/log.h"
#include "platform/world.h"

namespace sf {

namespace {

using Ctl = AnimatorController;

// Per World: a new run reads (and reports) every file afresh.
struct ControllerCache {
  std::unordered_map<std::string, std::shared_ptr<const Ctl>> byName;
};

bool plainName(std::string_view n) {
  if (n.empty() || n.front() == '.') return false;
  return std::all_of(n.begin(), n.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '-' || ch == ' ' || ch == '.';
  });
}

// A scalar as the argument of an operation: quoted text stays text.
Arg scalarArg(const YAML::Node& n) {
  Arg a;
  const std::string& s = n.Scalar();
  if (n.Tag() == "!") {
    a.kind = ArgKind::String;
    a.s = s;
    return a;
  }
  if (s == "true" || s == "false") {
    a.kind = ArgKind::Bool;
    a.b = s == "true";
    a.i = a.b ? 1 : 0;
    a.f = float(a.i);
    return a;
  }
  int i = 0;
  if (auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
      ec == std::errc() && p == s.data() + s.size()) {
    a.kind = ArgKind::Int;
    a.i = i;
    a.f = float(i);
    a.b = i != 0;
    return a;
  }
  float f = 0.0f;
  if (auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
      ec == std::errc() && p == s.data() + s.size()) {
    a.kind = ArgKind::Float;
    a.f = f;
    a.i = int(f);
    a.b = f != 0.0f;
    return a;
  }
  a.kind = ArgKind::String;
  a.s = s;
  return a;
}

struct Reader {
  const std::string& label;
  Log& log;
  bool ok = true;

  void err(const YAML::Node& n, const std::string& what) {
    const int line = n.IsDefined() && n.Mark().line >= 0 ? n.Mark().line + 1 : 1;
    log.error(label + ":" + std::to_string(line) + ": " + what);
    ok = false;
  }
  bool text(const YAML::Node& n, const char* key, std::string& out) {
    const YAML::Node v = n[key];
    if (!v || !v.IsScalar() || v.Scalar().empty()) {
      err(v ? v : n, std::string("expected a name for '") + key + "'");
      return false;
    }
    out = v.Scalar();
    return true;
  }
  bool number(const YAML::Node& v, float& out) {
    try {
      out = v.as<float>();
      return true;
    } catch (const YAML::Exception&) {
      err(v, "expected a number");
      return false;
    }
  }
  bool boolean(const YAML::Node& v, bool& out) {
    try {
      out = v.as<bool>();
      return true;
    } catch (const YAML::Exception&) {
      err(v, "expected true or false");
      return false;
    }
  }
  void onlyKeys(const YAML::Node& n, std::initializer_list<const char*> keys) {
    for (const auto& kv : n) {
      const std::string k = kv.first.Scalar();
      if (std::none_of(keys.begin(), keys.end(), [&](const char* x) { return k == x; })) {
        err(kv.first, "unknown key '" + k + "'");
      }
    }
  }
  YAML::Node list(const YAML::Node& doc, const char* key) {
    const YAML::Node v = doc[key];
    if (v && !v.IsSequence()) {
      err(v, std::string("expected a list for '") + key + "'");
      return YAML::Node();
    }
    return v;
  }
};

}  // namespace

int AnimatorController::findState(std::string_view state) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == state) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::findParam(std::string_view param) const {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (params[i].name == param) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::fromYaml(const YAML::Node& doc,
                                                                 const std::string& label, Log& log,
                                                                 const Registry* registry) {
  Reader r{label, log};
  auto ctl = std::make_shared<Ctl>();
  if (!doc.IsMap()) {
    r.err(doc, "expected a map with 'parameters', 'states' and 'transitions'");
    return nullptr;
  }
  r.onlyKeys(doc, {"parameters", "states", "transitions", "defaultState"});

  if (const YAML::Node params = r.list(doc, "parameters")) {
    for (const YAML::Node& p : params) {
      if (!p.IsMap()) {
        r.err(p, "expected a parameter {name, type, default}");
        continue;
      }
      r.onlyKeys(p, {"name", "type", "default"});
      Param param;
      if (!r.text(p, "name", param.name)) continue;
      if (ctl->findParam(param.name) >= 0) {
        r.err(p["name"], "parameter '" + param.name + "' is declared twice");
        continue;
      }
      std::string type;
      if (!r.text(p, "type", type)) continue;
      if (type == "bool") {
        param.type = ParamType::Bool;
      } else if (type == "int") {
        param.type = ParamType::Int;
      } else if (type == "float") {
        param.type = ParamType::Float;
      } else if (type == "trigger") {
        param.type = ParamType::Trigger;
      } else {
        r.err(p["type"], "expected bool, int, float or trigger, got '" + type + "'");
        continue;
      }
      if (const YAML::Node d = p["default"]) {
        if (param.type == ParamType::Bool || param.type == ParamType::Trigger) {
          bool b = false;
          if (r.boolean(d, b)) param.value = b ? 1.0f : 0.0f;
        } else {
          float f = 0.0f;
          if (r.number(d, f)) param.value = param.type == ParamType::Int ? float(int(f)) : f;
        }
      }
      ctl->params.push_back(std::move(param));
    }
  }

  const YAML::Node states = r.list(doc, "states");
  if (!states || states.size() == 0) {
    r.err(states ? states : doc, "expected a non-empty 'states' list");
    return nullptr;
  }
  // Names first, so that `next` and transitions may point forward.
  std::vector<YAML::Node> stateNodes;
  for (const YAML::Node& s : states) {
    if (!s.IsMap()) {
      r.err(s, "expected a state {name, length, loop, next, events}");
      continue;
    }
    State st;
    if (!r.text(s, "name", st.name)) continue;
    if (ctl->findState(st.name) >= 0) {
      r.err(s["name"], "state '" + st.name + "' is declared twice");
      continue;
    }
    ctl->states.push_back(std::move(st));
    stateNodes.push_back(s);
  }
  if (ctl->states.empty()) return nullptr;
  for (std::size_t i = 0; i < stateNodes.size(); ++i) {
    const YAML::Node& s = stateNodes[i];
    State& st = ctl->states[i];
    r.onlyKeys(s, {"name", "length", "loop", "next", "events"});
    if (const YAML::Node l = s["length"]) {
      float len = 1.0f;
      if (r.number(l, len)) {
        if (len < 0.0f) {
          r.err(l, "expected a length of 0 seconds or more");
        } else {
          st.length = len;
        }
      }
    }
    if (const YAML::Node l = s["loop"]) r.boolean(l, st.loop);
    if (const YAML::Node n = s["next"]) {
      st.next = n.IsScalar() ? ctl->findState(n.Scalar()) : -1;
      if (st.next < 0) r.err(n, "expected the name of a state for 'next'");
    }
    if (const YAML::Node events = r.list(s, "events")) {
      for (const YAML::Node& e : events) {
        if (!e.IsMap()) {
          r.err(e, "expected an event {time, op, arg}");
          continue;
        }
        r.onlyKeys(e, {"time", "op", "arg"});
        Event ev;
        if (!e["time"] || !r.number(e["time"], ev.time)) {
          if (!e["time"]) r.err(e, "expected a 'time' for the event");
          continue;
        }
        if (ev.time < 0.0f) {
          r.err(e["time"], "expected an event time of 0 or more");
          continue;
        }
        if (st.loop && st.length > 0.0f && ev.time >= st.length) {
          r.err(e["time"], "expected an event time below the length of a looping state");
          continue;
        }
        if (!r.text(e, "op", ev.op)) continue;
        if (registry) {
          const bool known = std::any_of(registry->classes().begin(), registry->classes().end(),
                                         [&](const auto& cls) { return cls->op(ev.op) != nullptr; });
          if (!known) {
            r.err(e["op"], "no component has an operation '" + ev.op + "'");
            continue;
          }
        }
        if (const YAML::Node a = e["arg"]) {
          if (!a.IsScalar()) {
            r.err(a, "expected a number, true/false or a text for 'arg'");
            continue;
          }
          ev.arg = scalarArg(a);
        }
        st.events.push_back(std::move(ev));
      }
      std::stable_sort(st.events.begin(), st.events.end(),
                       [](const Event& a, const Event& b) { return a.time < b.time; });
    }
  }

  if (const YAML::Node ts = r.list(doc, "transitions")) {
    for (const YAML::Node& t : ts) {
      if (!t.IsMap()) {
        r.err(t, "expected a transition {from, to, conditions}");
        continue;
      }
      r.onlyKeys(t, {"from", "to", "exitTime", "conditions"});
      Transition tr;
      std::string from, to;
      if (!r.text(t, "from", from) || !r.text(t, "to", to)) continue;
      tr.from = from == "any" ? -1 : ctl->findState(from);
      if (from != "any" && tr.from < 0) {
        r.err(t["from"], "expected the name of a state or 'any', got '" + from + "'");
        continue;
      }
      tr.to = ctl->findState(to);
      if (tr.to < 0) {
        r.err(t["to"], "expected the name of a state, got '" + to + "'");
        continue;
      }
      if (const YAML::Node x = t["exitTime"]) r.number(x, tr.exitTime);
      bool good = true;
      if (const YAML::Node cs = r.list(t, "conditions")) {
        for (const YAML::Node& c : cs) {
          if (!c.IsMap()) {
            r.err(c, "expected a condition {param, equals|greater|less}");
            good = false;
            continue;
          }
          r.onlyKeys(c, {"param", "equals", "greater", "less"});
          std::string pname;
          if (!r.text(c, "param", pname)) {
            good = false;
            continue;
          }
          Condition cond;
          cond.param = ctl->findParam(pname);
          if (cond.param < 0) {
            r.err(c["param"], "no parameter '" + pname + "'");
            good = false;
            continue;
          }
          const ParamType type = ctl->params[static_cast<std::size_t>(cond.param)].type;
          const int tests = int(bool(c["equals"])) + int(bool(c["greater"])) + int(bool(c["less"]));
          if (tests > 1) {
            r.err(c, "expected one of equals, greater or less");
            good = false;
            continue;
          }
          if (c["equals"]) {
            cond.compare = Compare::Equals;
            if (type == ParamType::Bool || type == ParamType::Trigger) {
              bool b = false;
              good = r.boolean(c["equals"], b) && good;
              cond.value = b ? 1.0f : 0.0f;
            } else {
              good = r.number(c["equals"], cond.value) && good;
            }
          } else if (c["greater"] || c["less"]) {
            cond.compare = c["greater"] ? Compare::Greater : Compare::Less;
            const YAML::Node v = c["greater"] ? c["greater"] : c["less"];
            if (type == ParamType::Bool || type == ParamType::Trigger) {
              r.err(v, "'" + pname + "' is not a number");
              good = false;
              continue;
            }
            good = r.number(v, cond.value) && good;
          }
          if (type == ParamType::Trigger && cond.compare == Compare::Equals && cond.value == 0.0f) {
            r.err(c, "a trigger condition tests that '" + pname + "' is set");
            good = false;
            continue;
          }
          tr.conditions.push_back(cond);
        }
      }
      if (good) ctl->transitions.push_back(std::move(tr));
    }
  }

  ctl->defaultState = 0;
  if (const YAML::Node d = doc["defaultState"]) {
    const int s = d.IsScalar() ? ctl->findState(d.Scalar()) : -1;
    if (s < 0) {
      r.err(d, "expected the name of a state for 'defaultState'");
    } else {
      ctl->defaultState = s;
    }
  }
  return ctl;
}

std::shared_ptr<const AnimatorController> AnimatorController::load(World& world, std::string_view name) {
  const std::filesystem::path& dir = world.config().contentDir;
  auto& cache = world.runState<ControllerCache>().byName;
  if (auto it = cache.find(std::string(name)); it != cache.end()) return it->second;
  std::shared_ptr<const Ctl>& slot = cache[std::string(name)];
  if (!plainName(name)) {
    world.log().error("animator controller \"" + std::string(name) + "\" is not a plain name");
    return slot;
  }
  const std::filesystem::path file = dir / "animators" / (std::string(name) + ".yaml");
  std::string label = file.string();
  if (!dir.empty()) {
    const auto rel = file.lexically_relative(dir.parent_path());
    if (!rel.empty() && *rel.begin() != "..") label = rel.string();
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    world.log().error(label + ":1: no such animator controller");
    return slot;
  }
  YAML::Node doc;
  try {
    doc = YAML::LoadFile(file.string());
  } catch (const YAML::Exception& e) {
    world.log().error(label + ":" + std::to_string(std::max(1, e.mark.line + 1)) + ": " + e.msg);
    return slot;
  }
  auto ctl = fromYaml(doc, label, world.log(), &world.registry());
  if (ctl) ctl->name = std::string(name);
  slot = std::move(ctl);
  return slot;
}

}  // namespace sf
