#include "scripting/OffsetMove.h"

#include <cmath>

#include "platform/render.h"

namespace sf {

namespace {
constexpr const char* kTexture = "blockIcon 3";
}  // namespace

void OffsetMove::started() { rend = object().getComponent<MeshRenderer>(); }

void OffsetMove::update() {
  MeshRenderer* r = rend.get();
  Material* m = r ? r->material.get() : nullptr;
  // Looked up by name only when the material changes, not every frame.
  if (material_.get() != m) {
    material_ = m;
    Material::TextureSlot* found = m ? m->texture(kTexture) : nullptr;
    slot_ = found ? static_cast<std::size_t>(found - m->textures.data()) : kNoSlot;
  }
  Material::TextureSlot* slot = m && slot_ < m->textures.size() ? &m->textures[slot_] : nullptr;
  if (!slot) {
    if (!warned_) warn("no material texture \"blockIcon 3\"");
    warned_ = true;
    return;
  }
  // Only the fraction: the pattern repeats, and a large offset loses precision.
  const double u = world().time().time * static_cast<double>(scrollSpeed);
  slot->offset = Vec2{static_cast<float>(u - std::floor(u)), 0.0f};
}

void OffsetMove::reflect(ClassBuilder<OffsetMove>& c) {
  c.field("scrollSpeed", &OffsetMove::scrollSpeed).field("rend", &OffsetMove::rend);
}

}  // namespace sf
