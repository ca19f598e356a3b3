/*
 * Lists the fields of the drawing components for reflection and picks the camera to draw from. The
 * scene loader looks content keys up in these lists and writes the values straight into the
 * members, so changing a string here breaks content that uses it. The camera is chosen from a
 * plain list; the overload that takes a world fills that list first.
 */
#include "platform/render.h"

#include "platform/world.h"

namespace sf {

void Material::TextureSlot::reflect(ClassBuilder<TextureSlot>& c) {
  c.field("name", &TextureSlot::name)
      .field("offset", &TextureSlot::offset)
      .field("tiling", &TextureSlot::tiling)
      .field("lineColor", &TextureSlot::lineColor);
}

// With two slots of one name the first wins. The pointer leads into the textures vector, so adding
// or removing slots can leave it dangling.
Material::TextureSlot* Material::texture(std::string_view name) {
  for (TextureSlot& t : textures) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

void Material::reflect(ClassBuilder<Material>& c) {
  c.field("color", &Material::color).field("textures", &Material::textures);
}

void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& c) {
  c.field("primitive", &MeshRenderer::primitive)
      .field("color", &MeshRenderer::color)
      .field("castShadow", &MeshRenderer::castShadow)
      .field("material", &MeshRenderer::material);
}

void ParticleEmitter::reflect(ClassBuilder<ParticleEmitter>& c) {
  c.field("shape", &ParticleEmitter::shape)
      .field("rate", &ParticleEmitter::rate)
      .field("burst", &ParticleEmitter::burst)
      .field("radius", &ParticleEmitter::radius)
      .field("lifetime", &ParticleEmitter::lifetime)
      .field("speed", &ParticleEmitter::speed)
      .field("spread", &ParticleEmitter::spread)
      .field("velocity", &ParticleEmitter::velocity)
      .field("gravity", &ParticleEmitter::gravity)
      .field("drag", &ParticleEmitter::drag)
      .field("size", &ParticleEmitter::size)
      .field("endSize", &ParticleEmitter::endSize)
      .field("color", &ParticleEmitter::color)
      .field("endColor", &ParticleEmitter::endColor)
      .field("additive", &ParticleEmitter::additive)
      .field("streak", &ParticleEmitter::streak);
}

void WorldLabel::reflect(ClassBuilder<WorldLabel>& c) {
  c.field("text", &WorldLabel::text)
      .field("color", &WorldLabel::color)
      .field("height", &WorldLabel::height)
      .field("range", &WorldLabel::range)
      .field("fontSize", &WorldLabel::fontSize);
}

Camera* Camera::view(const std::vector<Camera*>& cameras) {
  Camera* best = nullptr;
  for (Camera* c : cameras) {
    // Strictly greater, so equal depths keep the earlier camera: active cameras of depth 0, 5 and
    // 5 give the second. Testing best first lets a camera of negative depth win when no other is
    // active.
    if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  }
  return best;
}

Camera* Camera::view(const World& world, std::vector<Camera*>& scratch) {
  // clear() keeps the capacity, so the list allocates again only when it outgrows its earlier
  // size.
  scratch.clear();
  world.findObjectsOfType(scratch);
  return view(scratch);
}

void Camera::reflect(ClassBuilder<Camera>& c) {
  c.field("fieldOfView", &Camera::fieldOfView)
      .field("uprightFieldOfView", &Camera::uprightFieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth)
      .field("background", &Camera::background);
}

}  // namespace sf
