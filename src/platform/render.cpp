#include "platform/render.h"

namespace sf {

void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& c) {
  c.field("primitive", &MeshRenderer::primitive)
      .field("color", &MeshRenderer::color)
      .field("castShadow", &MeshRenderer::castShadow);
}

void Camera::reflect(ClassBuilder<Camera>& c) {
  c.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth)
      .field("background", &Camera::background);
}

}  // namespace sf
