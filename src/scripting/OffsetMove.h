#pragma once

#include <cstddef>

#include "platform/world.h"

namespace sf {

class Material;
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
  static constexpr std::size_t kNoSlot = ~std::size_t{0};
  Ref<Material> material_;  // whose slot `slot_` indexes
  std::size_t slot_ = kNoSlot;
  bool warned_ = false;
};

}  // namespace sf
