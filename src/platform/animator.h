#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animator_controller.h"
#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

// Plays the states of a controller described in content/animators/NAME.yaml
// (format in content/animators/README.md): parameters by name (bool, int,
// float, trigger), states with lengths, transitions on parameters, and
// animation events at state times that call operations by name on the
// components of this object (no receiver needed). The controller is read
// when the scene loads, and each event's receivers are found once (again
// when the object's components change), not at every event. The speed
// follows the object's local clock when it has one.
//
// Each update: the first transition whose conditions hold fires (triggers it
// tests are consumed), then the state time advances by deltaTime x speed x
// clock scale, firing every event whose time it crosses, also across loops;
// a non-looping state that ends enters its `next` state. Without a
// controller any state name plays, as a state of 1 s that does not loop.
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

  // Starts a state from its beginning (or at a normalised time), also the
  // current one; an unknown state is logged once and ignored.
  void play(std::string_view state, float normalizedTime = 0.0f);
  void playState(std::string_view state) { play(state); }
  void crossFade(std::string_view state, float duration) { play(state); }
  bool hasState(std::string_view state) const;
  const std::string& currentState() const;
  bool isInState(std::string_view state) const { return currentState() == state; }

  // A state by id, for code that plays and tests states every frame: the id
  // is looked up once and compared as a number. -1 when the controller has
  // no such state (without a controller every name has one). Ids hold until
  // another controller is read, which changes controllerGeneration().
  int stateId(std::string_view state);
  void play(int stateId);
  bool isInState(int stateId) const;
  std::uint32_t controllerGeneration() const;
  float stateTime() const;       // seconds into the current state
  float normalizedTime() const;  // stateTime / length; above 1 once past the end
  float stateLength() const;     // seconds; 0 without a current state
  // Index of the current state in controllerData(); -1 for a state played by
  // name without a controller, or none.
  int currentStateIndex() const;
  // Counts state entries, so a state played again from its start is noticed.
  std::uint32_t stateEntries() const;
  // The loaded controller; nullptr when none is named or it failed to load.
  const AnimatorController* controllerData() const;

  // Multiplier applied on top of `speed`, set by the local clock; 0 freezes.
  void setClockScale(float s) { clockScale_ = s; }
  float clockScale() const { return clockScale_; }

  void loaded() override;
  void created() override;
  void update() override;
  static void reflect(ClassBuilder<Animator>& c);

  Animator();
  ~Animator() override;

 private:
  struct State;
  void ensureLoaded();
  // The components of this object that take each event's operation.
  void resolveReceivers();
  void fire(const AnimatorController::Event& e);
  void enter(int state, double time);
  bool takeTransition();
  void advance(double dt);
  std::unique_ptr<State> state_;
  float clockScale_ = 1.0f;
};

}  // namespace sf
