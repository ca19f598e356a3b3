#include "platform/animator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/animator_controller.h"
#include "platform/world.h"

namespace sf {

namespace {
using Ctl = AnimatorController;
// Chains of `next` states crossed in one update; stops a cycle of empty states.
constexpr int kMaxHops = 16;
// Whole loops of one state crossed in one update, each firing its events.
constexpr int kMaxLoops = 64;
// Ids of states played without a controller start here.
constexpr int kFreeIds = 1 << 20;
}  // namespace

struct Animator::State {
  std::shared_ptr<const Ctl> ctl;
  bool loaded = false;
  std::string loadedName;
  std::vector<float> values;  // the controller's parameters, by index
  // Parameters the controller does not declare (or all, without one).
  std::vector<std::string> extraNames;
  std::vector<float> extraValues;
  int current = -1;  // controller state; -1 for a free state name
  std::string currentName;
  double length = 0.0;
  bool loop = false;
  bool hasState = false;
  double time = 0.0;
  // Bumped on every state entry, so event loops notice a change.
  std::uint32_t entries = 0;
  std::vector<std::string> unknownStates;  // logged once each
  int currentId = -1;
  std::uint32_t generation = 0;         // bumped when another controller is read
  std::vector<std::string> freeStates;  // names played without a controller, by id
  // The receivers of event e: receivers[firstReceiver[e] .. firstReceiver[e + 1]).
  struct Receiver {
    Component* component;
    const OpInfo* op;
  };
  std::vector<Receiver> receivers;
  std::vector<std::uint32_t> firstReceiver;
  const Ctl* receiversOf = nullptr;  // the controller they were found for
  std::uint32_t receiversAt = 0;     // and the object's components version

  int freeId(std::string_view name) {
    for (std::size_t i = 0; i < freeStates.size(); ++i) {
      if (freeStates[i] == name) return kFreeIds + static_cast<int>(i);
    }
    freeStates.emplace_back(name);
    return kFreeIds + static_cast<int>(freeStates.size() - 1);
  }

  float* find(std::string_view name) {
    if (ctl) {
      if (const int i = ctl->findParam(name); i >= 0) return &values[static_cast<std::size_t>(i)];
    }
    for (std::size_t i = 0; i < extraNames.size(); ++i) {
      if (extraNames[i] == name) return &extraValues[i];
    }
    return nullptr;
  }
  const float* find(std::string_view name) const { return const_cast<State*>(this)->find(name); }
  float& slot(std::string_view name) {
    if (float* v = find(name)) return *v;
    extraNames.emplace_back(name);
    extraValues.push_back(0.0f);
    return extraValues.back();
  }
};

Animator::Animator() : state_(std::make_unique<State>()) {}
Animator::~Animator() = default;

void Animator::ensureLoaded() {
  State& s = *state_;
  // Code may name the controller after the component was added.
  if (s.loaded && s.loadedName == controller) return;
  s.loaded = true;
  s.loadedName = controller;
  const bool hadController = s.ctl != nullptr;
  s.ctl = controller.empty() ? nullptr : Ctl::load(world(), controller);
  ++s.generation;
  s.receiversOf = nullptr;
  if (hadController) {
    s.hasState = false;
    s.current = -1;
    s.currentName.clear();
  }
  if (!s.ctl) return;
  s.values.clear();
  for (const auto& p : s.ctl->params) s.values.push_back(p.value);
  // Values set before the controller loaded carry over.
  for (std::size_t i = 0; i < s.extraNames.size();) {
    if (const int p = s.ctl->findParam(s.extraNames[i]); p >= 0) {
      s.values[static_cast<std::size_t>(p)] = s.extraValues[i];
      s.extraNames.erase(s.extraNames.begin() + static_cast<long>(i));
      s.extraValues.erase(s.extraValues.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // A state played by name before the controller was known carries over.
  const int played = s.hasState && s.current < 0 ? s.ctl->findState(s.currentName) : -1;
  if (played >= 0) {
    enter(played, s.time);
  } else if (s.ctl->defaultState >= 0) {
    enter(s.ctl->defaultState, 0.0);
  }
}

void Animator::enter(int index, double time) {
  State& s = *state_;
  const Ctl::State& st = s.ctl->states[static_cast<std::size_t>(index)];
  s.current = index;
  s.currentId = index;
  s.currentName = st.name;
  s.length = st.length;
  s.loop = st.loop && st.length > 0.0f;
  s.hasState = true;
  s.time = time;
  ++s.entries;
}

void Animator::setBool(std::string_view n, bool v) { state_->slot(n) = v ? 1.0f : 0.0f; }
bool Animator::getBool(std::string_view n) const { return getFloat(n) != 0.0f; }
void Animator::setInteger(std::string_view n, int v) { state_->slot(n) = static_cast<float>(v); }
int Animator::getInteger(std::string_view n) const { return static_cast<int>(getFloat(n)); }
void Animator::setFloat(std::string_view n, float v) { state_->slot(n) = v; }
float Animator::getFloat(std::string_view n) const {
  const float* v = state_->find(n);
  return v ? *v : 0.0f;
}
void Animator::setTrigger(std::string_view n) { setBool(n, true); }
void Animator::resetTrigger(std::string_view n) {
  if (float* v = state_->find(n)) *v = 0.0f;
}
bool Animator::hasParameter(std::string_view n) const { return state_->find(n) != nullptr; }

void Animator::play(std::string_view name, float normalizedTime) {
  ensureLoaded();
  State& s = *state_;
  const double nt = std::max(0.0f, normalizedTime);
  if (s.ctl) {
    const int i = s.ctl->findState(name);
    if (i < 0) {
      if (std::find(s.unknownStates.begin(), s.unknownStates.end(), name) == s.unknownStates.end()) {
        s.unknownStates.emplace_back(name);
        warn("controller \"" + s.ctl->name + "\" has no state \"" + std::string(name) + "\"");
      }
      return;
    }
    enter(i, nt * s.ctl->states[static_cast<std::size_t>(i)].length);
    return;
  }
  // No controller: any name is a one-second state that does not loop.
  s.current = -1;
  s.currentId = s.freeId(name);
  s.currentName = name;
  s.length = 1.0;
  s.loop = false;
  s.hasState = true;
  s.time = nt;
  ++s.entries;
}

int Animator::stateId(std::string_view name) {
  ensureLoaded();
  State& s = *state_;
  return s.ctl ? s.ctl->findState(name) : s.freeId(name);
}

void Animator::play(int id) {
  ensureLoaded();
  State& s = *state_;
  if (s.ctl) {
    if (id >= 0 && id < static_cast<int>(s.ctl->states.size())) enter(id, 0.0);
  } else if (id >= kFreeIds && id - kFreeIds < static_cast<int>(s.freeStates.size())) {
    play(std::string_view(s.freeStates[static_cast<std::size_t>(id - kFreeIds)]));
  }
}

bool Animator::isInState(int id) const { return id >= 0 && state_->hasState && state_->currentId == id; }

std::uint32_t Animator::controllerGeneration() const { return state_->generation; }

bool Animator::hasState(std::string_view name) const {
  const_cast<Animator*>(this)->ensureLoaded();
  return !state_->ctl || state_->ctl->findState(name) >= 0;
}
const std::string& Animator::currentState() const { return state_->currentName; }
float Animator::stateTime() const { return static_cast<float>(state_->time); }
float Animator::normalizedTime() const {
  const State& s = *state_;
  if (!s.hasState) return 0.0f;
  return s.length > 0.0 ? static_cast<float>(s.time / s.length) : 1.0f;
}
float Animator::stateLength() const { return state_->hasState ? static_cast<float>(state_->length) : 0.0f; }
const AnimatorController* Animator::controllerData() const { return state_->ctl.get(); }
int Animator::currentStateIndex() const { return state_->hasState ? state_->current : -1; }
std::uint32_t Animator::stateEntries() const { return state_->entries; }

void Animator::loaded() {
  ensureLoaded();
  if (state_->ctl) resolveReceivers();
}

void Animator::created() { ensureLoaded(); }

void Animator::resolveReceivers() {
  State& s = *state_;
  const Ctl& ctl = *s.ctl;
  s.receivers.clear();
  s.firstReceiver.assign(static_cast<std::size_t>(ctl.eventCount) + 1, 0);
  for (const Ctl::State& st : ctl.states) {
    for (const Ctl::Event& e : st.events) {
      s.firstReceiver[static_cast<std::size_t>(e.index)] = static_cast<std::uint32_t>(s.receivers.size());
      for (const auto& c : object().components()) {
        const ClassInfo* cls = c->classInfo();
        if (const OpInfo* op = cls ? cls->op(e.op) : nullptr) s.receivers.push_back({c.get(), op});
      }
    }
  }
  s.firstReceiver.back() = static_cast<std::uint32_t>(s.receivers.size());
  s.receiversOf = &ctl;
  s.receiversAt = object().componentsVersion();
}

void Animator::fire(const Ctl::Event& e) {
  State& s = *state_;
  if (s.receiversOf != s.ctl.get() || s.receiversAt != object().componentsVersion()) resolveReceivers();
  const auto first = s.firstReceiver[static_cast<std::size_t>(e.index)];
  const auto last = s.firstReceiver[static_cast<std::size_t>(e.index) + 1];
  // By index: a receiver may add components, which leaves this list as it is.
  for (std::uint32_t i = first; i < last; ++i) {
    const State::Receiver r = s.receivers[i];
    r.op->call(*r.component, e.arg);
  }
}

bool Animator::takeTransition() {
  State& s = *state_;
  const Ctl& ctl = *s.ctl;
  for (const Ctl::Transition& t : ctl.transitions) {
    if (t.from >= 0 && t.from != s.current) continue;
    if (t.exitTime >= 0.0f && normalizedTime() < t.exitTime) continue;
    bool holds = true;
    bool usesTrigger = false;
    for (const Ctl::Condition& c : t.conditions) {
      const float v = s.values[static_cast<std::size_t>(c.param)];
      usesTrigger |= ctl.params[static_cast<std::size_t>(c.param)].type == Ctl::ParamType::Trigger;
      switch (c.compare) {
        case Ctl::Compare::Set:
          holds = v != 0.0f;
          break;
        case Ctl::Compare::Equals:
          holds = v == c.value;
          break;
        case Ctl::Compare::Greater:
          holds = v > c.value;
          break;
        case Ctl::Compare::Less:
          holds = v < c.value;
          break;
      }
      if (!holds) break;
    }
    if (!holds) continue;
    // From any state into the current one restarts it only when a trigger
    // asks; a lasting condition would restart it every frame.
    if (t.from < 0 && t.to == s.current && !usesTrigger) continue;
    for (const Ctl::Condition& c : t.conditions) {
      if (ctl.params[static_cast<std::size_t>(c.param)].type == Ctl::ParamType::Trigger) {
        s.values[static_cast<std::size_t>(c.param)] = 0.0f;
      }
    }
    enter(t.to, 0.0);
    return true;
  }
  return false;
}

void Animator::advance(double dt) {
  State& s = *state_;
  for (int hop = 0; hop < kMaxHops; ++hop) {
    const double t0 = s.time;
    const double t1 = t0 + dt;
    if (s.current >= 0) {
      const std::uint32_t entry = s.entries;
      const Ctl::State& st = s.ctl->states[static_cast<std::size_t>(s.current)];
      // An event may play another state, switch the object off or destroy
      // this animator (at the end of the frame): stop at once.
      auto fire = [&](const Ctl::Event& e) {
        this->fire(e);
        return s.entries == entry && isActiveAndEnabled();
      };
      if (s.loop) {
        const double len = s.length;
        const double firstLoop = std::floor(t0 / len);
        const double lastLoop = std::min(std::floor(t1 / len), firstLoop + kMaxLoops);
        for (double k = firstLoop; k <= lastLoop; k += 1.0) {
          const double lo = std::max(t0, k * len) - k * len;
          const double hi = std::min(t1, (k + 1.0) * len) - k * len;
          for (const Ctl::Event& e : st.events) {
            if (e.time >= lo && e.time < hi && !fire(e)) return;
          }
        }
      } else {
        // Leaving for `next` this update: an event at the very end still fires.
        const bool leaving = st.next >= 0 && t1 >= s.length;
        for (const Ctl::Event& e : st.events) {
          if (e.time >= t0 && (e.time < t1 || (leaving && e.time <= t1)) && !fire(e)) return;
        }
      }
    }
    s.time = t1;
    if (s.loop || s.current < 0 || s.time < s.length) return;
    const int next = s.ctl->states[static_cast<std::size_t>(s.current)].next;
    if (next < 0) return;
    const double over = s.time - s.length;
    enter(next, 0.0);
    if (over <= 0.0) return;
    dt = over;
  }
}

void Animator::update() {
  ensureLoaded();
  State& s = *state_;
  if (!s.hasState && !s.ctl) return;
  const double dt = double(world().time().deltaTime) * double(speed) * double(clockScale_);
  if (!(dt > 0.0)) return;  // frozen: no time, no transitions, no events
  if (s.ctl) takeTransition();
  if (s.hasState) advance(dt);
}

void Animator::reflect(ClassBuilder<Animator>& c) {
  c.field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .op("play", &Animator::playState)
      .op("setTrigger", &Animator::setTrigger)
      .op("resetTrigger", &Animator::resetTrigger);
}

}  // namespace sf
