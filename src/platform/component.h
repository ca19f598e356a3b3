#pragma once

#include <string_view>
#include <typeinfo>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace sf {

class SceneObject;
class Transform;
class World;
class Collider;
class TriggerFilter;
struct ClassInfo;
struct OpInfo;

// Behaviour attached to a scene object. The runtime calls the hooks:
//   loaded     once, for a component read from a scene file, when the whole
//              file is built and its references resolved, before any other
//              hook and whether or not its object is active: reads the
//              content its fields name and resolves the names in it
//   created    once, the first time the object is active in the hierarchy
//   enabled    each time it becomes enabled and active
//   started    once, before its first update
//   update / lateUpdate each frame, fixedUpdate each physics step
//   disabled   each time it stops being enabled and active
//   destroyed  once, when it is destroyed (only if created ran)
//   trigger*   when a collider enters, stays in or leaves a trigger volume
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  virtual void loaded() {}
  virtual void created() {}
  virtual void enabled() {}
  virtual void started() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void disabled() {}
  virtual void destroyed() {}
  virtual void triggerEnter(Collider& other) {}
  virtual void triggerStay(Collider& other) {}
  virtual void triggerExit(Collider& other) {}
  // What the trigger hooks react to; everything unless a handler says less,
  // which spares the physics the pairs it would ignore.
  virtual void triggerFilter(TriggerFilter& filter) const;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  const ClassInfo* classInfo() const { return class_; }

  // A line in the log that names the component and its object: "<Class> on
  // <path>: <message>", a warning unless another level is given.
  void warn(std::string_view message, Log::Level level = Log::Level::Warning) const;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and its object active in the hierarchy: the state in which it runs.
  bool isActiveAndEnabled() const;

  // Operations by reflected name, after seconds of scaled time. They still
  // run when the object was deactivated meanwhile; destroyed drops them.
  void invoke(std::string_view operation, float delay);
  void invokeRepeating(std::string_view operation, float delay, float rate);
  void cancelInvoke(std::string_view operation);
  void cancelInvoke();
  bool isInvoking(std::string_view operation) const;
  // The same for a component's own operation named by its member, so that a
  // misspelt one does not compile: invoke(&levelController::messagepanel, 8).
  template <class C, class R>
  void invoke(R (C::*operation)(), float delay) {
    schedule(ownOp(typeid(operation), &operation), delay, 0.0f);
  }
  template <class C, class R>
  void invokeRepeating(R (C::*operation)(), float delay, float rate) {
    schedule(ownOp(typeid(operation), &operation), delay, rate > 0.0f ? rate : 0.0f);
  }
  template <class C, class R>
  void cancelInvoke(R (C::*operation)()) {
    cancelOp(ownOp(typeid(operation), &operation));
  }
  template <class C, class R>
  bool isInvoking(R (C::*operation)()) const {
    return isPendingOp(ownOp(typeid(operation), &operation));
  }

  // Starts a routine owned by this component: it runs to its first wait at
  // once and stops when the object is deactivated or destroyed.
  RoutineId startRoutine(Routine routine);
  // Starts the reflected operation `operation` if it returns a routine.
  RoutineId startRoutine(std::string_view operation);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();
  bool isRoutineRunning(RoutineId id) const;

 private:
  // The runtime drives the lifecycle; game code only sees the hooks.
  friend class World;
  friend class SceneObject;
  friend class Physics;
  struct Lifecycle {
    bool created = false;
    bool running = false;  // between enabled() and disabled()
    bool started = false;
    bool startQueued = false;
  };
  Lifecycle& lifecycle() { return life_; }
  // The reflected operation of this component's class that calls the member
  // `fn` points at; null, and an error in the log, when it is not reflected.
  const OpInfo* ownOp(const std::type_info& type, const void* fn) const;
  void schedule(const OpInfo* op, float delay, float rate);
  void cancelOp(const OpInfo* op);
  bool isPendingOp(const OpInfo* op) const;
  void bind(SceneObject& object, const ClassInfo* cls) {
    object_ = &object;
    class_ = cls;
  }

  SceneObject* object_ = nullptr;
  const ClassInfo* class_ = nullptr;
  bool enabled_ = true;
  Lifecycle life_;
};

}  // namespace sf
