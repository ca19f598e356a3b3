#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/packages/CameraController.h"
#include "platform/reflect.h"

namespace sf {

// Keeps the world direction it first looked at its target from, closing
// the gap smoothly; never turns with the target.
class DungeonCamera final : public CameraController {
 public:
  Ref<SceneObject> target;
  float damping = 1.0f;
  Vec3 offset{0.0f};  // camera position minus target position, at the start

  void started() override;
  void lateUpdate() override;
  static void reflect(ClassBuilder<DungeonCamera>& c);

 private:
  bool recorded_ = false;
};

}  // namespace sf
