/*
 * Turns a content document into a state machine in which states, parameters and transitions refer
 * to each other by index. The sections are read in a fixed order, parameters, then states, then
 * transitions, because each step looks names up in the lists already filled. A bad entry is
 * reported through the reader and dropped or left at its default while the rest still loads. The
 * result is null only when the document is not a map or no usable state remains. Loading by name
 * runs the same parser through the world's content library, with the world's registry to check
 * event operations.
 */
#include "platform/animator_controller.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <unordered_map>

#include "platform/content_library.h"
#include "platform/content_reader.h"
#include "platform/content_tree.h"
#include "platform/log.h"
#include "platform/world.h"

namespace sf {

namespace {

using Ctl = AnimatorController;

}  // namespace

// Linear search by exact name. The parser also calls it while the list is still growing, to detect
// duplicates. The -1 for "not found" equals the "any state" value of Transition::from, so a caller
// storing the result there must tell the two apart first.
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

// A non-null result does not mean the document had no errors, since most mistakes cost only their
// own entry. With a null registry the operation names of events are accepted unchecked. The
// controller's own name is left empty here; load() fills it in.
std::shared_ptr<AnimatorController> AnimatorController::fromYaml(ContentReader& r, const Registry* registry) {
  const ContentNode doc = r.document();
  auto ctl = std::make_shared<Ctl>();
  if (!doc.isMap()) {
    r.expected(doc, "a map with 'parameters', 'states' and 'transitions'");
    return nullptr;
  }
  r.onlyKeys(doc, {"parameters", "states", "transitions", "defaultState"}, "a controller");

  if (const ContentNode params = r.list(doc, "parameters")) {
    for (const ContentNode& p : params) {
      if (!p.isMap()) {
        r.expected(p, "a parameter {name, type, default}");
        continue;
      }
      r.onlyKeys(p, {"name", "type", "default"}, "a parameter");
      Param param;
      if (!r.name(p, "name", param.name)) continue;
      // The first declaration wins. A parameter joins the list only once its type is accepted, so
      // an entry rejected for its type does not reserve its name.
      if (ctl->findParam(param.name) >= 0) {
        r.error(r.lineOf(p["name"]), "expected each parameter once, got \"" + param.name + "\" again");
        continue;
      }
      std::string type;
      if (!r.name(p, "type", type)) continue;
      if (type == "bool") {
        param.type = ParamType::Bool;
      } else if (type == "int") {
        param.type = ParamType::Int;
      } else if (type == "float") {
        param.type = ParamType::Float;
      } else if (type == "trigger") {
        param.type = ParamType::Trigger;
      } else {
        r.expected(p["type"], "bool, int, float or trigger");
        continue;
      }
      // Every type shares one float: true becomes 1, and an int default loses its fraction, so 2.7
      // is stored as 2. A default that cannot be read is not fatal; the parameter is still added.
      if (const ContentNode d = p["default"]) {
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

  const ContentNode states = r.list(doc, "states");
  if (!states || states.size() == 0) {
    r.expected(states ? states : doc, "a non-empty 'states' list");
    return nullptr;
  }
  // Names first, so that `next` and transitions may point forward.
  std::vector<ContentNode> stateNodes;
  for (const ContentNode& s : states) {
    if (!s.isMap()) {
      r.expected(s, "a state {name, length, loop, next, events}");
      continue;
    }
    State st;
    if (!r.name(s, "name", st.name)) continue;
    if (ctl->findState(st.name) >= 0) {
      r.error(r.lineOf(s["name"]), "expected each state once, got \"" + st.name + "\" again");
      continue;
    }
    ctl->states.push_back(std::move(st));
    // Pushed together with the state, so stateNodes[i] describes states[i] even when entries
    // before it were skipped. The second pass depends on this pairing.
    stateNodes.push_back(s);
  }
  if (ctl->states.empty()) return nullptr;
  for (std::size_t i = 0; i < stateNodes.size(); ++i) {
    const ContentNode& s = stateNodes[i];
    // The reference stays valid because no state is added during this pass.
    State& st = ctl->states[i];
    r.onlyKeys(s, {"name", "length", "loop", "next", "events"}, "a state");
    if (const ContentNode l = s["length"]) {
      float len = 1.0f;
      if (r.number(l, len)) {
        // A negative length leaves the state at its default of 1 s; 0 is accepted.
        if (len < 0.0f) {
          r.expected(l, "a length of 0 seconds or more");
        } else {
          st.length = len;
        }
      }
    }
    if (const ContentNode l = s["loop"]) r.boolean(l, st.loop);
    if (const ContentNode n = s["next"]) {
      // An unknown name leaves -1, so the state is kept but has no follower.
      st.next = n.isScalar() ? ctl->findState(n.text()) : -1;
      if (st.next < 0) r.expected(n, "the name of a state for 'next'");
    }
    if (const ContentNode events = r.list(s, "events")) {
      for (const ContentNode& e : events) {
        if (!e.isMap()) {
          r.expected(e, "an event {time, op, arg}");
          continue;
        }
        r.onlyKeys(e, {"time", "op", "arg"}, "an event");
        Event ev;
        if (!e["time"] || !r.number(e["time"], ev.time)) {
          if (!e["time"]) r.expected(e, "an event with a 'time'");
          continue;
        }
        if (ev.time < 0.0f) {
          r.expected(e["time"], "an event time of 0 or more");
          continue;
        }
        // Needs length and loop read beforehand. In a 2 s loop an event at 1.9 is kept and one at
        // 2.0 is refused, as that moment is already the start of the next lap. Non-looping states
        // are not checked, so their events may lie past the length.
        if (st.loop && st.length > 0.0f && ev.time >= st.length) {
          r.expected(e["time"], "an event time below the length of a looping state");
          continue;
        }
        if (!r.name(e, "op", ev.op)) continue;
        if (registry) {
          // One registered class offering the operation is enough; whether the animated object has
          // such a component is not checked here.
          const bool known = std::any_of(registry->classes().begin(), registry->classes().end(),
                                         [&](const auto& cls) { return cls->op(ev.op) != nullptr; });
          if (!known) {
            r.expected(e["op"], "an operation of a registered component");
            continue;
          }
        }
        if (const ContentNode a = e["arg"]) {
          if (!a.isScalar()) {
            r.expected(a, "a number, true/false or a text for 'arg'");
            continue;
          }
          // The receivers are not known yet: each converts it to what it takes.
          ev.arg = guessArg(a.scalar(), a.quoted());
        }
        st.events.push_back(std::move(ev));
      }
      // Stable, so events at the same time keep their file order: times 0.5, 0.2, 0.5 become the
      // second, first and third entries.
      std::stable_sort(st.events.begin(), st.events.end(),
                       [](const Event& a, const Event& b) { return a.time < b.time; });
    }
  }

  if (const ContentNode ts = r.list(doc, "transitions")) {
    for (const ContentNode& t : ts) {
      if (!t.isMap()) {
        r.expected(t, "a transition {from, to, conditions}");
        continue;
      }
      r.onlyKeys(t, {"from", "to", "exitTime", "conditions"}, "a transition");
      Transition tr;
      std::string from, to;
      if (!r.name(t, "from", from) || !r.name(t, "to", to)) continue;
      // "any" is a reserved word here and wins over a state of that name, which could still be a
      // target through 'to'.
      tr.from = from == "any" ? -1 : ctl->findState(from);
      if (from != "any" && tr.from < 0) {
        r.expected(t["from"], "the name of a state or 'any'");
        continue;
      }
      tr.to = ctl->findState(to);
      if (tr.to < 0) {
        r.expected(t["to"], "the name of a state");
        continue;
      }
      if (const ContentNode x = t["exitTime"]) r.number(x, tr.exitTime);
      // One bad condition drops the whole transition, since with a test missing it would fire too
      // easily. The loop still goes on, so that later conditions are checked too.
      bool good = true;
      if (const ContentNode cs = r.list(t, "conditions")) {
        for (const ContentNode& c : cs) {
          if (!c.isMap()) {
            r.expected(c, "a condition {param, equals|greater|less}");
            good = false;
            continue;
          }
          r.onlyKeys(c, {"param", "equals", "greater", "less"}, "a condition");
          std::string pname;
          if (!r.name(c, "param", pname)) {
            good = false;
            continue;
          }
          Condition cond;
          cond.param = ctl->findParam(pname);
          if (cond.param < 0) {
            r.expected(c["param"], "a declared parameter");
            good = false;
            continue;
          }
          const ParamType type = ctl->params[static_cast<std::size_t>(cond.param)].type;
          // With none of the three keys the count is 0 and the condition keeps Compare::Set.
          const int tests = int(bool(c["equals"])) + int(bool(c["greater"])) + int(bool(c["less"]));
          if (tests > 1) {
            r.expected(c, "one of equals, greater or less");
            good = false;
            continue;
          }
          if (c["equals"]) {
            cond.compare = Compare::Equals;
            if (type == ParamType::Bool || type == ParamType::Trigger) {
              bool b = false;
              // The read stands before `&& good` on purpose: the other way round, an earlier
              // failure would short-circuit it and this value would go unchecked.
              good = r.boolean(c["equals"], b) && good;
              cond.value = b ? 1.0f : 0.0f;
            } else {
              good = r.number(c["equals"], cond.value) && good;
            }
          } else if (c["greater"] || c["less"]) {
            cond.compare = c["greater"] ? Compare::Greater : Compare::Less;
            const ContentNode v = c["greater"] ? c["greater"] : c["less"];
            if (type == ParamType::Bool || type == ParamType::Trigger) {
              r.expected(c["param"], "a number parameter for greater or less");
              good = false;
              continue;
            }
            good = r.number(v, cond.value) && good;
          }
          if (type == ParamType::Trigger && cond.compare == Compare::Equals && cond.value == 0.0f) {
            r.expected(c["equals"], "a trigger condition testing that it is set (equals: true)");
            good = false;
            continue;
          }
          tr.conditions.push_back(cond);
        }
      }
      // File order is kept, and it acts as priority because the first transition that holds fires.
      if (good) ctl->transitions.push_back(std::move(tr));
    }
  }

  for (State& st : ctl->states) {
    // Numbered after sorting and dropping, so indices have no gaps and follow time within a state:
    // states with 2 and 3 events get 0-1 and 2-4, and eventCount ends at 5.
    for (Event& e : st.events) e.index = ctl->eventCount++;
  }
  // The first kept state is the fallback, also when 'defaultState' names an unknown one. Index 0
  // exists because an empty list returned earlier.
  ctl->defaultState = 0;
  if (const ContentNode d = doc["defaultState"]) {
    const int s = d.isScalar() ? ctl->findState(d.text()) : -1;
    if (s < 0) {
      r.expected(d, "the name of a state for 'defaultState'");
    } else {
      ctl->defaultState = s;
    }
  }
  return ctl;
}

std::shared_ptr<const AnimatorController> AnimatorController::load(World& world, std::string_view name) {
  return ContentLibrary::of(world).get<const Ctl>(world, "animator controller", "animators", name,
                                                  [&](ContentReader& reader) {
                                                    auto ctl = fromYaml(reader, &world.registry());
                                                    // The name is set while the controller is still
                                                    // mutable; callers receive it as const.
                                                    if (ctl) ctl->name = std::string(name);
                                                    return ctl;
                                                  });
}

}  // namespace sf
