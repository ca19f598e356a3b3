#include "platform/animator.h"

#include <string>
#include <unordered_map>

namespace sf {

// Placeholder until controllers load from content: parameters and the
// current state only.
struct Animator::State {
  std::unordered_map<std::string, float> params;
  std::string current;
  float time = 0.0f;
};

Animator::Animator() : state_(std::make_unique<State>()) {}
Animator::~Animator() = default;

void Animator::setBool(std::string_view n, bool v) { state_->params[std::string(n)] = v ? 1.0f : 0.0f; }
bool Animator::getBool(std::string_view n) const { return getFloat(n) != 0.0f; }
void Animator::setInteger(std::string_view n, int v) { state_->params[std::string(n)] = static_cast<float>(v); }
int Animator::getInteger(std::string_view n) const { return static_cast<int>(getFloat(n)); }
void Animator::setFloat(std::string_view n, float v) { state_->params[std::string(n)] = v; }
float Animator::getFloat(std::string_view n) const {
  auto it = state_->params.find(std::string(n));
  return it == state_->params.end() ? 0.0f : it->second;
}
void Animator::setTrigger(std::string_view n) { setBool(n, true); }
void Animator::resetTrigger(std::string_view n) { setBool(n, false); }
bool Animator::hasParameter(std::string_view n) const { return state_->params.contains(std::string(n)); }
void Animator::play(std::string_view s, float) {
  state_->current = s;
  state_->time = 0.0f;
}
bool Animator::hasState(std::string_view) const { return true; }
const std::string& Animator::currentState() const { return state_->current; }
float Animator::stateTime() const { return state_->time; }
float Animator::normalizedTime() const { return state_->time; }
void Animator::created() {}
void Animator::update() {}

void Animator::reflect(ClassBuilder<Animator>& c) {
  c.field("controller", &Animator::controller).field("speed", &Animator::speed);
}

}  // namespace sf
