#pragma once

#include "platform/math.h"
#include "platform/world.h"

namespace sf {

// A steady spin about the object's own axes, after the frame's updates.
class rotate final : public Component {
 public:
  Vec3 axis{0.0f};  // degrees per second about x, y, z

  void lateUpdate() override;
  static void reflect(ClassBuilder<rotate>& c);
};

}  // namespace sf
