#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Camera;

// On-screen markers over tracked objects (e.g. the targets of a mission). The
// window draws them while this object is active; deactivating it hides all.
class MarkerManager final : public Component {
 public:
  struct Marker {
    Ref<SceneObject> target;
    Vec2 screen{0.0f};  // reference pixels (1280x720), origin top left
    bool onScreen = false;
  };

  std::vector<Ref<SceneObject>> tracked;
  Ref<SceneObject> camera;  // empty: the scene's highest-depth camera
  float heightOffset = 2.2f;
  Color color{1.0f, 0.8f, 0.1f, 1.0f};
  int visibleCount = 0;  // read only

  void track(SceneObject* target);
  void untrack(SceneObject* target);
  const std::vector<Marker>& markers() const { return markers_; }

  void created() override;
  void lateUpdate() override;
  static void reflect(ClassBuilder<MarkerManager>& c);

 private:
  std::vector<Marker> markers_;
  std::vector<Camera*> cameras_;
};

}  // namespace sf
