/*
 * Shows short-lived texts from a fixed set of slots. show() fills a slot with the text and a copy
 * of its style, and update() ages, lifts and frees the slots each frame. The pool never grows
 * after it is sized, so a burst of texts replaces live ones.
 */
#include "platform/packages/FloatingText.h"

#include <algorithm>

#include "platform/world.h"

namespace sf {

void FloatingTextStyle::reflect(ClassBuilder<FloatingTextStyle>& c) {
  c.field("color", &FloatingTextStyle::color)
      .field("size", &FloatingTextStyle::size)
      .field("rise", &FloatingTextStyle::rise)
      .field("lifetime", &FloatingTextStyle::lifetime);
}

void FloatingText::created() {
  // At least one slot, so show() always finds one to write to.
  pool_.resize(static_cast<std::size_t>(std::max(1, poolSize)));
  for (Popup& p : pool_) p.text.reserve(32);
  lastText.reserve(32);
}

void FloatingText::show(std::string_view text, int style, Vec3 worldPosition) {
  if (pool_.empty()) created();
  // A free slot, or the oldest live popup when all are in use.
  Popup* slot = nullptr;
  for (Popup& p : pool_) {
    if (!p.live) {
      slot = &p;
      break;
    }
    // Age counts as a share of lifetime: 0.5 s into 1 s (0.5) gives way before 1 s into 4 s
    // (0.25).
    if (!slot || p.age / p.lifetime > slot->age / slot->lifetime) slot = &p;
  }
  FloatingTextStyle st;
  if (style >= 0 && style < static_cast<int>(styles.size())) {
    st = styles[static_cast<std::size_t>(style)];
  } else if (!styles.empty()) {
    st = styles.front();
  }
  slot->text.assign(text);
  slot->style = style;
  slot->position = worldPosition;
  slot->color = st.color;
  slot->size = st.size;
  slot->rise = st.rise;
  // The floor keeps the age / lifetime division above from dividing by zero.
  slot->lifetime = std::max(0.05f, st.lifetime);
  slot->age = 0.0f;
  slot->live = true;
  ++shownCount;
  lastText.assign(text);
  // Counted afresh, since taking over a live slot adds no popup.
  liveCount =
      static_cast<int>(std::count_if(pool_.begin(), pool_.end(), [](const Popup& p) { return p.live; }));
}

void FloatingText::update() {
  float dt = world().time().deltaTime;
  int live = 0;
  for (Popup& p : pool_) {
    if (!p.live) continue;
    p.age += dt;
    p.position.y += p.rise * dt;
    if (p.age >= p.lifetime) {
      p.live = false;
    } else {
      ++live;
    }
  }
  liveCount = live;
}

FloatingText* FloatingText::instance(World& world) { return world.findObjectOfType<FloatingText>(); }

void FloatingText::reflect(ClassBuilder<FloatingText>& c) {
  c.field("styles", &FloatingText::styles)
      .field("poolSize", &FloatingText::poolSize)
      .field("liveCount", &FloatingText::liveCount)
      .field("shownCount", &FloatingText::shownCount)
      .field("lastText", &FloatingText::lastText);
}

}  // namespace sf
