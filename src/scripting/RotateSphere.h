#pragma once

#include "platform/world.h"

namespace sf {

// Rolls its object back and forth along world z between two fixed ends.
class RotateSphere final : public Component {
 public:
  bool rightSide = true;  // rolling towards +z

  void started() override;
  void update() override;
  static void reflect(ClassBuilder<RotateSphere>& c);
};

}  // namespace sf
