/*
 * Gives a component access to its object and world, and hands its timed operations and routines to
 * the world's scheduler and routine runner, which keep them. An operation given by name is looked
 * up by findOp, one given by member by ownOp; both log a failed lookup and return null, which
 * schedule, cancelOp and isPendingOp take as nothing to do. Calls that reach the world go through
 * object_, so bind must have run before them; setEnabled and isActiveAndEnabled test the pointer
 * and also work unbound.
 */
#include "platform/component.h"

#include <string>

#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
void Component::triggerFilter(TriggerFilter& filter) const { filter.everything(); }

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // The flag is stored first, so the world already sees the new state. Before bind there is no
  // world to tell.
  if (object_) object_->world().componentEnabledChanged(*this);
}

void Component::warn(std::string_view message, Log::Level level) const {
  std::string line = class_ ? class_->name : std::string("Component");
  line += " on ";
  line += object_->path();
  line += ": ";
  line += message;
  world().log().write(level, line);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

namespace {
const OpInfo* findOp(const Component& c, std::string_view name) {
  const ClassInfo* cls = c.classInfo();
  const OpInfo* op = cls ? cls->op(name) : nullptr;
  if (!op) {
    c.world().log().error("no operation '" + std::string(name) + "' on " +
                          (cls ? cls->name : std::string("an unregistered component")) + " of " +
                          c.object().path());
  }
  return op;
}
}  // namespace

void Component::invoke(std::string_view operation, float delay) {
  schedule(findOp(*this, operation), delay, 0.0f);
}

void Component::invokeRepeating(std::string_view operation, float delay, float rate) {
  // A rate of zero or less, or NaN, becomes 0, the rate invoke passes: -2 gives 0, while 0.5 stays
  // 0.5.
  schedule(findOp(*this, operation), delay, rate > 0.0f ? rate : 0.0f);
}

const OpInfo* Component::ownOp(const std::type_info& type, const void* fn) const {
  const OpInfo* op = class_ ? class_->op(type, fn) : nullptr;
  if (!op) {
    world().log().error("an operation of " +
                        (class_ ? class_->name : std::string("an unregistered component")) + " on " +
                        object_->path() + " is called by code but not reflected");
  }
  return op;
}

void Component::schedule(const OpInfo* op, float delay, float rate) {
  // The scheduler takes a due time, not a delay: at time 10 a delay of 2.5 gives 12.5.
  if (op) world().scheduler().add(*this, *op, world().time().time + delay, rate);
}

void Component::cancelOp(const OpInfo* op) {
  // Cancels by reflected name, as cancelInvoke with a name does, so either form reaches what the
  // other scheduled.
  if (op) world().scheduler().cancel(*this, op->name);
}

bool Component::isPendingOp(const OpInfo* op) const {
  return op && world().scheduler().isPending(*this, op->name);
}

void Component::cancelInvoke(std::string_view operation) { world().scheduler().cancel(*this, operation); }
void Component::cancelInvoke() { world().scheduler().cancelAll(*this); }
bool Component::isInvoking(std::string_view operation) const {
  return world().scheduler().isPending(*this, operation);
}

RoutineId Component::startRoutine(Routine routine) {
  if (!object_->activeInHierarchy()) {
    world().log().warning("routine not started: " + object_->path() + " is inactive");
    return 0;
  }
  return world().routines().start(*this, std::move(routine), world().time());
}

RoutineId Component::startRoutine(std::string_view operation) {
  const OpInfo* op = findOp(*this, operation);
  if (!op) return 0;
  if (!op->returnsRoutine) {
    world().log().error("operation '" + std::string(operation) + "' is not a routine");
    return 0;
  }
  // Operations without returnsRoutine were turned away above, so the result of the call can be
  // passed on as the id.
  return op->call(*this, Value{});
}

void Component::stopRoutine(RoutineId id) { world().routines().stop(id); }
void Component::stopAllRoutines() { world().routines().stopAll(*this); }
bool Component::isRoutineRunning(RoutineId id) const { return world().routines().isRunning(id); }

RoutineId startRoutineFor(Component& c, Routine r) { return c.startRoutine(std::move(r)); }

}  // namespace sf
