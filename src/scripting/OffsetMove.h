#pragma once

#include "platform/world.h"

namespace sf {

class MeshRenderer;

// Scrolls the texture "blockIcon 3" of its renderer's material sideways.
class OffsetMove final : public Component {
 public:
  float scrollSpeed = 0.5f;  // texture widths per second
  Ref<MeshRenderer> rend;    // the own object's, found when it starts

  void started() override;
  void update() override;
  static void reflect(ClassBuilder<OffsetMove>& c);

 private:
  bool warned_ = false;
};

}  // namespace sf
