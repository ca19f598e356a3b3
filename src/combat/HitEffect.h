#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sf {

// A burst of sparks or blood copied at a hit: it swells for its lifetime and
// then removes itself, so fights leave nothing behind.
class HitEffect final : public Component {
 public:
  float lifetime = 0.0f;  // seconds of scaled time; 0 keeps it (and its size)
  float grow = 2.5f;      // scale reached at the end, times the start scale

  void created() override;
  void lateUpdate() override;

  static void reflect(ClassBuilder<HitEffect>& c);

 private:
  Vec3 startScale_{1.0f};
  float age_ = 0.0f;
};

}  // namespace sf
