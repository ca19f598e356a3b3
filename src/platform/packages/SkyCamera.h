#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

// The sky renderer's camera part: while enabled, its Camera clears to the sky
// colour; disabled, to the plain background. The graphics setting switches it.
class SkyCamera final : public Component {
 public:
  Color skyColor{0.45f, 0.65f, 0.95f, 1.0f};
  Color plainColor{0.2f, 0.2f, 0.22f, 1.0f};

  void enabled() override;
  void disabled() override;
  static void reflect(ClassBuilder<SkyCamera>& c);
};

}  // namespace sf
