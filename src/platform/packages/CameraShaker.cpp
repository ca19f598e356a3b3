/*
 * Shakes a camera by summing fading noise from several overlapping shakes and laying the result
 * over its pose. shakeOnce queues a shake, and step advances them all and applies the offset. When
 * a controller has just written the pose, step adds to it directly; otherwise lateUpdate calls
 * step, which first removes the offset it added last time. The applied offset is remembered for
 * that removal, so each one must be taken off or overwritten before the next.
 */
#include "platform/packages/CameraShaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render.h"
#include "platform/world.h"

namespace sf {

namespace {
constexpr std::size_t kMaxShakes = 32;

// Smooth value noise in [-1, 1], the same on every platform.
float hash(int i, int channel) {
  std::uint32_t h =
      static_cast<std::uint32_t>(i) * 374761393u + static_cast<std::uint32_t>(channel) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Maps the low 16 bits onto the range: 0 gives -1 and 65535 gives 1.
  return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

float noise(float x, int channel) {
  float f = std::floor(x);
  int i = static_cast<int>(f);
  float t = x - f;
  // Eases the blend so the slope is zero at whole numbers and the noise has no kinks there; 0.25
  // becomes about 0.156.
  t = t * t * (3.0f - 2.0f * t);
  return hash(i, channel) + (hash(i + 1, channel) - hash(i, channel)) * t;
}
}  // namespace

void CameraShaker::created() { shakes_.reserve(kMaxShakes); }

void CameraShaker::shakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
  last_ = {magnitude, roughness, fadeInTime, fadeOutTime};
  // At the limit the oldest shake makes room, which keeps the list within the capacity reserved in
  // created.
  if (shakes_.size() >= kMaxShakes) shakes_.erase(shakes_.begin());
  Shake s{magnitude, roughness, std::max(0.0f, fadeInTime), std::max(0.0f, fadeOutTime)};
  // Starts each shake at another place in the noise, so that overlapping shakes do not move in
  // step.
  s.seed = static_cast<float>(count_++) * 37.13f;
  shakes_.push_back(s);
  activeShakes = static_cast<int>(shakes_.size());
}

void CameraShaker::advance(float dt) {
  Vec3 pos{0.0f}, rot{0.0f};
  for (Shake& s : shakes_) {
    s.age += dt;
    s.tick += dt * s.roughness;
    // Fades in over fadeIn, then straight out over fadeOut.
    float env;
    // A zero fadeIn never enters this branch, so nothing divides by zero. With fadeIn 0.5 and
    // fadeOut 1, age 0.25 gives 0.5 and so does age 1.
    if (s.age < s.fadeIn) {
      env = s.age / s.fadeIn;
    } else if (s.fadeOut > 0.0f) {
      env = std::max(0.0f, 1.0f - (s.age - s.fadeIn) / s.fadeOut);
    } else {
      env = 0.0f;
    }
    float amp = s.magnitude * env;
    float x = s.tick + s.seed;
    Vec3 n{noise(x, 0), noise(x, 1), noise(x, 2)};
    pos += n * amp * positionInfluence;
    rot += Vec3{noise(x, 3), noise(x, 4), noise(x, 5)} * amp * rotationInfluence;
  }
  std::erase_if(shakes_, [](const Shake& s) { return s.age >= s.fadeIn + s.fadeOut; });
  activeShakes = static_cast<int>(shakes_.size());
  posOffset_ = pos;
  rotOffset_ = rot;
}

CameraShaker* CameraShaker::instance(World& world) {
  // Several cameras carry a shaker (the player's, the rigs'): the one looked
  // through is the one whose shake shows.
  std::vector<Camera*> cameras;
  if (Camera* view = Camera::view(world, cameras)) {
    if (auto* s = view->object().getComponent<CameraShaker>(); s && s->isActiveAndEnabled()) return s;
  }
  return world.findObjectOfType<CameraShaker>();
}

void CameraShaker::placedFresh(SceneObject& camera) {
  if (auto* shaker = camera.getComponent<CameraShaker>(); shaker && shaker->isActiveAndEnabled())
    shaker->step(true);
}

void CameraShaker::lateUpdate() {
  // A controller that placed the camera this frame or the last one runs the
  // shake itself, before or after this call.
  if (freshFrame_ >= world().frame() - 1) return;
  step(false);
}

void CameraShaker::step(bool placedFresh) {
  if (placedFresh) freshFrame_ = world().frame();
  advance(world().time().deltaTime);
  Transform& t = transform();
  if (!placedFresh) {
    // Take back last frame's offset first.
    t.localPosition -= appliedPos_;
    // Must come before the new offset is worked out, as that is turned by the unshaken rotation.
    t.localRotation = t.localRotation * glm::inverse(quatFromEuler(appliedRot_));
  }
  // Turns the offset from the camera's own axes into those of localPosition, so it can later be
  // subtracted as it is, whatever the rotation is by then.
  appliedPos_ = t.localRotation * posOffset_;
  appliedRot_ = rotOffset_;
  t.localPosition += appliedPos_;
  t.localRotation = t.localRotation * quatFromEuler(appliedRot_);
}

void CameraShaker::disabled() {
  Transform& t = transform();
  t.localPosition -= appliedPos_;
  t.localRotation = t.localRotation * glm::inverse(quatFromEuler(appliedRot_));
  // Zeroed so that the next step after enabling does not take the same offset off twice.
  appliedPos_ = Vec3{0.0f};
  appliedRot_ = Vec3{0.0f};
}

void CameraShaker::reflect(ClassBuilder<CameraShaker>& c) {
  c.field("positionInfluence", &CameraShaker::positionInfluence)
      .field("rotationInfluence", &CameraShaker::rotationInfluence)
      .field("activeShakes", &CameraShaker::activeShakes);
}

}  // namespace sf
