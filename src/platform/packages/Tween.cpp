/*
 * Computes easing curves and runs one over time on an alpha value. Each update adds the frame time
 * to `elapsed`, takes off whole cycles, eases the remainder between the two ends and writes the
 * result to the material or the mesh renderer. The fade helpers add a component that is already
 * playing and starts from the target's present alpha. Playing again restarts at the first cycle,
 * while stopping freezes the value where it is.
 */
#include "platform/packages/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render.h"
#include "platform/world.h"

namespace sf {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

// Progress outside 0..1 gives the end values, but the back and elastic curves leave that range on
// the way: OutBack at t = 0.5 is about 1.088.
float Tween::ease(Ease e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      // The halves mirror each other and meet at 0.5. At t = 0.75 the second gives 1 - 0.25 / 2 =
      // 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InExpo:
      // The power is 2^-10, about 0.001, at t = 0, so the start is returned as an exact 0.
      return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InBack:
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f
                 ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                 : (std::pow(2.0f * t - 2.0f, 2.0f) * ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) +
                    2.0f) /
                       2.0f;
    case Ease::InElastic: {
      // At t = 0 the wave gives about -0.0005, so both ends are returned as they are.
      if (t <= 0.0f || t >= 1.0f) return t;
      constexpr float c4 = 2.0f * kPi / 3.0f;
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
    }
    case Ease::OutElastic: {
      if (t <= 0.0f || t >= 1.0f) return t;
      constexpr float c4 = 2.0f * kPi / 3.0f;
      return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
    }
    case Ease::InOutElastic: {
      if (t <= 0.0f || t >= 1.0f) return t;
      constexpr float c5 = 2.0f * kPi / 4.5f;
      return t < 0.5f
                 ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f
                 : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) / 2.0f + 1.0f;
    }
  }
  return t;
}

float Tween::value(float from, float to, float progress, Ease e) {
  return from + (to - from) * ease(e, progress);
}

namespace {
Tween& addFade(SceneObject& host, float from, float to, float duration, Tween::Loop loop, int loops,
               Tween::Ease e) {
  Tween& t = host.addComponent<Tween>();
  t.from = from;
  t.to = to;
  t.duration = duration;
  t.loopType = loop;
  t.loops = loops;
  t.easeType = e;
  // Until the first update `current` would otherwise read its default of 1.
  t.current = t.from;
  t.playing = true;
  return t;
}
}  // namespace

Tween& Tween::fadeAlpha(MeshRenderer& renderer, float to, float duration, Loop loop, int loops, Ease e) {
  return addFade(renderer.object(), renderer.color.w, to, duration, loop, loops, e);
}

Tween& Tween::fadeAlpha(Material& material, SceneObject& host, float to, float duration, Loop loop, int loops,
                        Ease e) {
  Tween& t = addFade(host, material.color.w, to, duration, loop, loops, e);
  t.material = &material;
  return t;
}

// Leaves `current` alone; the next update computes it from the fresh start.
void Tween::play() {
  playing = true;
  elapsed = 0.0f;
  cycle_ = 0;
}

void Tween::stop() { playing = false; }

// Touches only the alpha, and a material takes precedence over the renderer. With neither,
// `current` still advances for others to read.
void Tween::apply() {
  if (Material* m = material.get()) {
    m->color.w = current;
  } else if (auto* r = object().getComponent<MeshRenderer>()) {
    r->color.w = current;
  }
}

void Tween::update() {
  if (!playing) return;
  elapsed += unscaledTime ? world().time().unscaledDeltaTime : world().time().deltaTime;
  // Guards the loop and the division below: subtracting a zero duration would never shrink
  // `elapsed`.
  if (duration <= 0.0f) {
    current = to;
    playing = loopType != Loop::None && loops != 0;
    apply();
    return;
  }
  // Whole cycles passed this frame (a long frame may skip several).
  while (elapsed >= duration) {
    // `cycle_` counts finished cycles, so with loops = 2 the end comes while it is 1; loops = 0
    // runs one cycle, like 1. It is not advanced here, so a two-cycle Yoyo ends on its backward
    // leg, at `from`.
    if (loopType == Loop::None || (loops >= 0 && cycle_ + 1 >= std::max(loops, 1))) {
      playing = false;
      elapsed = duration;
      break;
    }
    elapsed -= duration;
    ++cycle_;
  }
  float p = elapsed / duration;
  // With a duration of 1 and 2.25 seconds in the first frame, two cycles come off, leaving p =
  // 0.25 in cycle 2, which runs forward.
  bool backward = loopType == Loop::Yoyo && (cycle_ % 2 == 1);
  // Swapping the ends, rather than using 1 - p, makes the backward leg ease from its own start.
  current = backward ? value(to, from, p, easeType) : value(from, to, p, easeType);
  apply();
}

void Tween::reflect(ClassBuilder<Tween>& c) {
  c.field("material", &Tween::material)
      .field("from", &Tween::from)
      .field("to", &Tween::to)
      .field("duration", &Tween::duration)
      .field("easeType", &Tween::easeType)
      .field("loopType", &Tween::loopType)
      .field("loops", &Tween::loops)
      .field("unscaledTime", &Tween::unscaledTime)
      .field("playing", &Tween::playing)
      .field("current", &Tween::current)
      .field("elapsed", &Tween::elapsed)
      .op("play", &Tween::play)
      .op("stop", &Tween::stop);
}

}  // namespace sf
