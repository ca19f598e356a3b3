/*
 * Projects each tracked object to reference pixels once per frame, in lateUpdate, after the
 * frame's updates have moved things. The marker list is rebuilt from scratch, and objects off
 * screen stay in it with onScreen false.
 */
#include "platform/packages/MarkerManager.h"

#include <algorithm>

#include "platform/render.h"
#include "platform/world.h"

namespace sf {

void MarkerManager::created() {
  markers_.reserve(std::max<std::size_t>(16, tracked.size()));
  cameras_.reserve(8);
}

void MarkerManager::track(SceneObject* target) {
  if (!target) return;
  for (const auto& r : tracked) {
    if (r.get() == target) return;
  }
  tracked.emplace_back(target);
}

void MarkerManager::untrack(SceneObject* target) {
  // Also drops references that have become empty.
  std::erase_if(tracked, [&](const Ref<SceneObject>& r) { return !r || r.get() == target; });
}

void MarkerManager::lateUpdate() {
  SceneObject* camObj = camera.get();
  Camera* cam = camObj ? camObj->getComponent<Camera>() : nullptr;
  if (!cam) {
    cam = Camera::view(world(), cameras_);
    // Kept for later frames; the search runs again only when this object is gone or has no Camera.
    if (cam) camera = &cam->object();
  }
  markers_.clear();
  visibleCount = 0;
  if (!cam) return;
  const float w = 1280.0f, h = 720.0f;
  Mat4 view = cam->transform().worldToLocal();
  float f = 1.0f / std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  for (const auto& r : tracked) {
    SceneObject* o = r.get();
    if (!o || !o->activeInHierarchy()) continue;
    Marker m;
    m.target = o;
    Vec3 p = Vec3(view * Vec4(o->transform().position() + Vec3{0.0f, heightOffset, 0.0f}, 1.0f));
    // Points nearer than the near plane or behind the camera skip the divide and keep onScreen
    // false.
    if (p.z > cam->nearClip) {
      // With a 90 degree view f is 1, so a point at (5, 0, 10) gives x = 0.28125 and lands at
      // pixel (820, 360).
      float x = p.x / p.z * f * (h / w);
      float y = p.y / p.z * f;
      m.screen = {(x * 0.5f + 0.5f) * w, (0.5f - y * 0.5f) * h};
      m.onScreen = x >= -1.0f && x <= 1.0f && y >= -1.0f && y <= 1.0f;
    }
    if (m.onScreen) ++visibleCount;
    markers_.push_back(m);
  }
}

void MarkerManager::reflect(ClassBuilder<MarkerManager>& c) {
  c.field("tracked", &MarkerManager::tracked)
      .field("camera", &MarkerManager::camera)
      .field("heightOffset", &MarkerManager::heightOffset)
      .field("color", &MarkerManager::color)
      .field("visibleCount", &MarkerManager::visibleCount)
      .op("track", &MarkerManager::track)
      .op("untrack", &MarkerManager::untrack);
}

}  // namespace sf
