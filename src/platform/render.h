#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sf {

// What the window draws for an object: a lit primitive in the object's pose
// and scale (unit size: box 1x1x1, sphere and cylinder diameter 1, capsule
// 1 wide and 2 high, plane 10x10 on XZ).
class MeshRenderer final : public Component {
 public:
  enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane };
  Primitive primitive = Primitive::Box;
  Color color{0.8f, 0.8f, 0.8f, 1.0f};
  bool castShadow = true;
  static void reflect(ClassBuilder<MeshRenderer>& c);
};

// A camera; the window renders from the active camera with the highest depth.
class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500.0f;
  int depth = 0;
  Color background{0.35f, 0.45f, 0.6f, 1.0f};
  static void reflect(ClassBuilder<Camera>& c);
};

}  // namespace sf
