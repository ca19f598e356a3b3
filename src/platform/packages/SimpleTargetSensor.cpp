#include "platform/packages/SimpleTargetSensor.h"

#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void SimpleTargetSensor::setDetectionRange(float radius) {
  if (auto* s = object().getComponent<SphereCollider>()) s->radius = radius;
}
void SimpleTargetSensor::setTagsToDetect(const std::vector<std::string>& tags) { tagsToDetect = tags; }
void SimpleTargetSensor::noticeAttacker(SceneObject* attacker) {}
SceneObject* SimpleTargetSensor::nearestTarget(const std::vector<std::string>& tags) { return nullptr; }
bool SimpleTargetSensor::listed(const std::string& tag) const { return false; }
void SimpleTargetSensor::created() {}
void SimpleTargetSensor::triggerEnter(Collider& other) {}
void SimpleTargetSensor::triggerExit(Collider& other) {}

void SimpleTargetSensor::reflect(ClassBuilder<SimpleTargetSensor>& c) {
  c.field("tagsToDetect", &SimpleTargetSensor::tagsToDetect)
      .field("trackedCount", &SimpleTargetSensor::trackedCount)
      .op("noticeAttacker", &SimpleTargetSensor::noticeAttacker);
}

}  // namespace sf
