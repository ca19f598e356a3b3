#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

struct AnimatorController;

// Plays the states of a controller described in content/animators/NAME.yaml:
// parameters by name (bool, int, float, trigger), states with lengths,
// transitions on parameters, and animation events at state times that call
// operations by name on the components of this object (no receiver needed).
// The speed follows the object's local clock when it has one.
class Animator final : public Component {
 public:
  std::string controller;  // content name
  float speed = 1.0f;

  void setBool(std::string_view name, bool v);
  bool getBool(std::string_view name) const;
  void setInteger(std::string_view name, int v);
  int getInteger(std::string_view name) const;
  void setFloat(std::string_view name, float v);
  float getFloat(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool hasParameter(std::string_view name) const;

  // Starts a state from its beginning (or at a normalised time); an unknown
  // state is logged and ignored.
  void play(std::string_view state, float normalizedTime = 0.0f);
  void crossFade(std::string_view state, float duration) { play(state); }
  bool hasState(std::string_view state) const;
  const std::string& currentState() const;
  bool isInState(std::string_view state) const { return currentState() == state; }
  float stateTime() const;       // seconds into the current state
  float normalizedTime() const;  // stateTime / length; above 1 once past the end

  // Multiplier applied on top of `speed`, set by the local clock.
  void setClockScale(float s) { clockScale_ = s; }

  void created() override;
  void update() override;
  static void reflect(ClassBuilder<Animator>& c);

  Animator();
  ~Animator() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
  float clockScale_ = 1.0f;
};

}  // namespace sf
