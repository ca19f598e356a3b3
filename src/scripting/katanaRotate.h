#pragma once

#include "platform/world.h"

namespace sf {

// A steady spin about the object's own axes, each frame.
class katanaRotate final : public Component {
 public:
  float valX = 0.0f;  // degrees per second
  float valY = 0.0f;
  float valZ = 0.0f;

  void update() override;
  static void reflect(ClassBuilder<katanaRotate>& c);
};

}  // namespace sf
