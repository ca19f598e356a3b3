#pragma once

#include "platform/object.h"
#include "platform/packages/CameraController.h"
#include "platform/reflect.h"

namespace sf {

// Smooth follow behind the target at a set distance and height.
class SmoothTolv final : public CameraController {
 public:
  Ref<SceneObject> target;
  float distance = 10.0f;
  float height = 5.0f;
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;

  void lateUpdate() override;
  static void reflect(ClassBuilder<SmoothTolv>& c);
};

}  // namespace sf
