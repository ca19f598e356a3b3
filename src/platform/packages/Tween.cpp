#include "platform/packages/Tween.h"

#include "platform/render.h"
#include "platform/world.h"

namespace sf {

float Tween::ease(Ease e, float t) { return t; }
float Tween::value(float from, float to, float progress, Ease e) {
  return from + (to - from) * ease(e, progress);
}
Tween& Tween::fadeAlpha(MeshRenderer& renderer, float to, float duration, Loop loop, int loops, Ease e) {
  Tween& t = renderer.object().addComponent<Tween>();
  return t;
}
void Tween::play() { playing = true; }
void Tween::stop() { playing = false; }
void Tween::update() {}
void Tween::apply() {}

void Tween::reflect(ClassBuilder<Tween>& c) {
  c.field("from", &Tween::from)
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
