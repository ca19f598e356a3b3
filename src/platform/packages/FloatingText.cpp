#include "platform/packages/FloatingText.h"

#include "platform/world.h"

namespace sf {

void FloatingTextStyle::reflect(ClassBuilder<FloatingTextStyle>& c) {
  c.field("color", &FloatingTextStyle::color)
      .field("size", &FloatingTextStyle::size)
      .field("rise", &FloatingTextStyle::rise)
      .field("lifetime", &FloatingTextStyle::lifetime);
}

void FloatingText::show(std::string_view text, int style, Vec3 worldPosition) {}
FloatingText* FloatingText::instance(World& world) { return world.findObjectOfType<FloatingText>(); }
void FloatingText::created() {}
void FloatingText::update() {}

void FloatingText::reflect(ClassBuilder<FloatingText>& c) {
  c.field("styles", &FloatingText::styles)
      .field("poolSize", &FloatingText::poolSize)
      .field("liveCount", &FloatingText::liveCount)
      .field("shownCount", &FloatingText::shownCount)
      .field("lastText", &FloatingText::lastText);
}

}  // namespace sf
