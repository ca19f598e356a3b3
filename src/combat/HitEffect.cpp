/*
 * Schedules its own destruction at creation, then scales linearly from the start scale over the
 * lifetime.
 */
#include "combat/HitEffect.h"

#include <algorithm>

#include "platform/world.h"

namespace sf {

void HitEffect::reflect(ClassBuilder<HitEffect>& c) {
  c.field("lifetime", &HitEffect::lifetime).field("grow", &HitEffect::grow);
}

void HitEffect::created() {
  startScale_ = transform().localScale;
  if (lifetime > 0.0f) world().destroy(object(), lifetime);
}

void HitEffect::lateUpdate() {
  if (!(lifetime > 0.0f)) return;
  age_ += world().time().deltaTime;
  const float t = std::min(age_ / lifetime, 1.0f);
  // With grow at 2.5, half the lifetime gives 1 + 1.5 * 0.5 = 1.75 times the start scale.
  transform().localScale = startScale_ * (1.0f + (grow - 1.0f) * t);
}

}  // namespace sf
