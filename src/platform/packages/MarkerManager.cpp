#include "platform/packages/MarkerManager.h"

#include "platform/world.h"

namespace sf {

void MarkerManager::track(SceneObject* target) {}
void MarkerManager::untrack(SceneObject* target) {}
void MarkerManager::created() {}
void MarkerManager::lateUpdate() {}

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
