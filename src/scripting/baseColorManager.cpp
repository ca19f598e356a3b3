/*
 * Paints a shared material from 0 to 255 channels when the component starts and puts the earlier
 * colour back when it is destroyed.
 */
#include "scripting/baseColorManager.h"

#include <algorithm>

#include "platform/render.h"

namespace sf {

Color baseColorManager::Color32::toColor() const {
  // Channels out of range are clamped before the division, so 300 gives 1.0 and -5 gives 0.0.
  auto unit = [](int v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; };
  return Color{unit(r), unit(g), unit(b), unit(a)};
}

void baseColorManager::Color32::reflect(ClassBuilder<Color32>& c) {
  c.field("r", &Color32::r).field("g", &Color32::g).field("b", &Color32::b).field("a", &Color32::a);
}

void baseColorManager::started() {
  Material* m = Mers5Mat.get();
  if (!m) return;
  before_ = m->color;
  // Tells destroyed that before_ holds a colour read from the material; without it the default
  // would be written.
  changed_ = true;
  m->color = (IsRED ? redC : normalC).toColor();
}

// The material outlives the scene: leave it as it was found.
void baseColorManager::destroyed() {
  if (Material* m = Mers5Mat.get(); m && changed_) m->color = before_;
}

void baseColorManager::reflect(ClassBuilder<baseColorManager>& c) {
  c.field("IsRED", &baseColorManager::IsRED)
      .field("Mers5Mat", &baseColorManager::Mers5Mat)
      .field("normalC", &baseColorManager::normalC)
      .field("redC", &baseColorManager::redC);
}

}  // namespace sf
