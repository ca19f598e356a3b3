/*
 * Keeps a list of the objects with chosen tags met by a sphere trigger and picks a target from it.
 * Trigger events add and remove entries, and a newly entered object is handed to react() for
 * subclasses to act on. The target queries prune the list before they read it, so asking for a
 * target also changes it. A sensor with a reaction empties the list when it or its volume is
 * switched off.
 */
#include "enemies/TargetSensorCore.h"

#include <algorithm>
#include <limits>

#include "platform/packages/Character.h"
#include "platform/physics.h"

namespace sf {

TargetSensorCore::TargetSensorCore() : tagsToDetect{"Player"} {}

bool TargetSensorCore::listed(const std::string& tag) const {
  return std::find(tagsToDetect.begin(), tagsToDetect.end(), tag) != tagsToDetect.end();
}

// The sensor may sit on the body itself or on a child of it, so both cases count as its own.
bool TargetSensorCore::isOwnBody(const SceneObject& o) const {
  return &o == &object() || object().isChildOf(o);
}

// The sphere also overlaps the body it is mounted on; an AI whose tags came
// to include its own would otherwise chase itself.
bool TargetSensorCore::detects(const SceneObject& o) const { return !isOwnBody(o) && listed(o.tag()); }

bool TargetSensorCore::tracked(const SceneObject& o) const {
  return std::any_of(targetsInArea.begin(), targetsInArea.end(),
                     [&](const Ref<SceneObject>& r) { return r.get() == &o; });
}

// Erasing one entry is enough, because the methods that add an object check tracked() first.
void TargetSensorCore::untrack(const SceneObject& o) {
  auto it = std::find_if(targetsInArea.begin(), targetsInArea.end(),
                         [&](const Ref<SceneObject>& r) { return r.get() == &o; });
  if (it != targetsInArea.end()) targetsInArea.erase(it);
}

SphereCollider* TargetSensorCore::volume() const { return object().getComponent<SphereCollider>(); }

void TargetSensorCore::warn(const std::string& what) const {
  world().log().warning(std::string(classInfo() ? classInfo()->name : "TargetSensor") + " on " +
                        object().path() + ": " + what);
}

void TargetSensorCore::started() {
  targetsInArea.clear();
  targetsInArea.reserve(16);
}

void TargetSensorCore::update() {
  // A power's area forgets its catch once its volume is off, so the next use
  // reacts again on everything it meets.
  if (!hasReaction() || targetsInArea.empty()) return;
  SphereCollider* v = volume();
  if (!v || !v->isActiveAndEnabled()) targetsInArea.clear();
}

void TargetSensorCore::disabled() {
  if (hasReaction()) targetsInArea.clear();
}

void TargetSensorCore::triggerFilter(TriggerFilter& filter) const { filter.tags(tagsToDetect); }

void TargetSensorCore::triggerEnter(Collider& other) {
  SceneObject& o = other.object();
  // A body with several colliders can enter more than once; the tracked() test keeps react() to
  // the first entry.
  if (!detects(o) || tracked(o)) return;
  targetsInArea.emplace_back(&o);
  react(o);
}

void TargetSensorCore::triggerExit(Collider& other) {
  SceneObject& o = other.object();
  if (detects(o)) untrack(o);
}

void TargetSensorCore::SetTagToDetect(SceneObject* _transform) {
  // An attacker with an unlisted tag becomes a target at once, even outside the sphere, and
  // without react(). If its tag is already listed, tracking is left to the trigger events.
  if (!_transform || isOwnBody(*_transform) || listed(_transform->tag())) return;
  tagsToDetect.push_back(_transform->tag());
  if (!tracked(*_transform)) targetsInArea.emplace_back(_transform);
}

void TargetSensorCore::RemoveTag(SceneObject* _transform) {
  if (!_transform) return;
  auto it = std::find(tagsToDetect.begin(), tagsToDetect.end(), _transform->tag());
  if (it == tagsToDetect.end()) return;
  tagsToDetect.erase(it);
  untrack(*_transform);
}

void TargetSensorCore::SetColliderRadius(float radius) {
  if (SphereCollider* v = volume()) v->radius = radius;
}

void TargetSensorCore::clean(bool charactersOnly) {
  // Going from the back keeps the indexes still to be visited valid when an erase shifts the later
  // entries. With three entries i takes 2, 1, 0; with none the body is skipped.
  for (std::size_t i = targetsInArea.size(); i-- > 0;) {
    SceneObject* o = targetsInArea[i].get();
    if (!o || (charactersOnly && !o->getComponent<Character>())) {
      targetsInArea.erase(targetsInArea.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // With the flag off the entries keep their present order, so the front one need not be the
  // nearest.
  if (getFromDistance) sortByDistance();
}

void TargetSensorCore::sortByDistance() {
  const Vec3 from = transform().position();
  auto distance = [&](const Ref<SceneObject>& r) {
    SceneObject* o = r.get();
    // An empty reference counts as infinitely far, which gives the sort a consistent order and
    // puts it last.
    return o ? glm::length(o->transform().position() - from) : std::numeric_limits<float>::infinity();
  };
  std::sort(targetsInArea.begin(), targetsInArea.end(),
            [&](const Ref<SceneObject>& a, const Ref<SceneObject>& b) { return distance(a) < distance(b); });
}

SceneObject* TargetSensorCore::GetTargetTransform() {
  if (targetsInArea.empty()) return nullptr;
  clean(false);
  return targetsInArea.empty() ? nullptr : targetsInArea.front().get();
}

Character* TargetSensorCore::targetCharacter() {
  if (targetsInArea.empty()) return nullptr;
  // After this call each entry left is a live object with a Character, which is why the loop uses
  // both pointers unchecked.
  clean(true);
  // The nearest living one: a body lying closer must not hide the player.
  // A switched-off character is not there to be chased either.
  for (const Ref<SceneObject>& r : targetsInArea) {
    SceneObject* o = r.get();
    if (!o->activeInHierarchy()) continue;
    Character* ch = o->getComponent<Character>();
    if (ch->currentHealth > 0.0f) return ch;
  }
  return nullptr;
}

SceneObject* TargetSensorCore::GetTargetCharacter() {
  Character* ch = targetCharacter();
  return ch ? &ch->object() : nullptr;
}

}  // namespace sf
