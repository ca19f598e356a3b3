#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Material;
class MeshRenderer;

// Eased values, and a component that runs one over time on an alpha: that of
// `material` when set, else its object's MeshRenderer colour.
class Tween final : public Component {
 public:
  enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
  };
  enum class Loop { None, Restart, Yoyo };

  // The eased fraction at progress t (clamped to 0..1).
  static float ease(Ease e, float t);
  // from + (to - from) * ease(e, progress).
  static float value(float from, float to, float progress, Ease e = Ease::Linear);
  // Adds a running alpha fade to the renderer's object (loops < 0: forever).
  static Tween& fadeAlpha(MeshRenderer& renderer, float to, float duration, Loop loop = Loop::Yoyo,
                          int loops = -1, Ease e = Ease::Linear);
  // The same on a (shared) material, run by a Tween added to `host`.
  static Tween& fadeAlpha(Material& material, SceneObject& host, float to, float duration,
                          Loop loop = Loop::Yoyo, int loops = -1, Ease e = Ease::Linear);

  Ref<Material> material;
  float from = 1.0f;
  float to = 0.0f;
  float duration = 1.0f;
  Ease easeType = Ease::Linear;
  Loop loopType = Loop::Yoyo;
  int loops = -1;  // cycles; negative: forever
  bool unscaledTime = false;
  bool playing = true;
  float current = 1.0f;  // read only: the value now
  float elapsed = 0.0f;  // read only

  void play();
  void stop();

  void update() override;
  static void reflect(ClassBuilder<Tween>& c);

 private:
  void apply();
  int cycle_ = 0;
};

}  // namespace sf
