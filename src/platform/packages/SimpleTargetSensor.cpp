#include "platform/packages/SimpleTargetSensor.h"

#include <algorithm>

#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void SimpleTargetSensor::setDetectionRange(float radius) {
  if (auto* s = object().getComponent<SphereCollider>()) s->radius = radius;
}

void SimpleTargetSensor::setTagsToDetect(const std::vector<std::string>& tags) { tagsToDetect = tags; }

bool SimpleTargetSensor::listed(const std::string& tag) const {
  return std::find(tagsToDetect.begin(), tagsToDetect.end(), tag) != tagsToDetect.end();
}

void SimpleTargetSensor::noticeAttacker(SceneObject* attacker) {
  if (!attacker) return;
  if (!listed(attacker->tag())) tagsToDetect.push_back(attacker->tag());
  for (const auto& r : tracked_) {
    if (r.get() == attacker) return;
  }
  tracked_.emplace_back(attacker);
  trackedCount = static_cast<int>(tracked_.size());
}

SceneObject* SimpleTargetSensor::nearestTarget(const std::vector<std::string>& tags) {
  std::erase_if(tracked_, [](const Ref<SceneObject>& r) { return !r; });
  trackedCount = static_cast<int>(tracked_.size());
  SceneObject* best = nullptr;
  float bestD = 1e30f;
  Vec3 here = transform().position();
  for (const auto& r : tracked_) {
    SceneObject* o = r.get();
    if (!o->activeInHierarchy()) continue;
    if (!tags.empty() && std::find(tags.begin(), tags.end(), o->tag()) == tags.end() && !listed(o->tag()))
      continue;
    Character* c = o->getComponent<Character>();
    if (!c || c->isDead) continue;
    Vec3 d = o->transform().position() - here;
    float l = glm::dot(d, d);
    if (l < bestD) {
      bestD = l;
      best = o;
    }
  }
  return best;
}

void SimpleTargetSensor::created() { tracked_.reserve(8); }

void SimpleTargetSensor::triggerFilter(TriggerFilter& filter) const { filter.tags(tagsToDetect); }

void SimpleTargetSensor::triggerEnter(Collider& other) {
  SceneObject& o = other.object();
  if (!listed(o.tag())) return;
  for (const auto& r : tracked_) {
    if (r.get() == &o) return;
  }
  tracked_.emplace_back(&o);
  trackedCount = static_cast<int>(tracked_.size());
}

void SimpleTargetSensor::triggerExit(Collider& other) {
  SceneObject* o = &other.object();
  std::erase_if(tracked_, [&](const Ref<SceneObject>& r) { return !r || r.get() == o; });
  trackedCount = static_cast<int>(tracked_.size());
}

void SimpleTargetSensor::reflect(ClassBuilder<SimpleTargetSensor>& c) {
  c.field("tagsToDetect", &SimpleTargetSensor::tagsToDetect)
      .field("trackedCount", &SimpleTargetSensor::trackedCount)
      .op("noticeAttacker", &SimpleTargetSensor::noticeAttacker);
}

}  // namespace sf
