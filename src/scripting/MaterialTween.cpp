#include "scripting/MaterialTween.h"

#include "platform/packages/Tween.h"
#include "platform/render.h"

namespace sf {

namespace {
constexpr float kHalfCycle = 2.0f;  // seconds from Original to reduced
}  // namespace

void MaterialTween::started() {
  Material* m = _theMat.get();
  if (!m) return;
  before_ = m->color;
  m->color.w = Original;
  tween_ = &Tween::fadeAlpha(*m, object(), reduced, kHalfCycle, Tween::Loop::Yoyo, -1);
}

// The material outlives the scene: leave it as it was found.
void MaterialTween::destroyed() {
  if (Tween* t = tween_.get()) {
    t->stop();
    world().destroy(*t);
  }
  if (Material* m = _theMat.get(); m && tween_) m->color = before_;
}

void MaterialTween::reflect(ClassBuilder<MaterialTween>& c) {
  c.field("_theMat", &MaterialTween::_theMat)
      .field("Original", &MaterialTween::Original)
      .field("reduced", &MaterialTween::reduced);
}

}  // namespace sf
