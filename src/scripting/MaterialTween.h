#pragma once

#include "platform/math.h"
#include "platform/world.h"

namespace sf {

class Material;
class Tween;

// Pulses a shared material's opacity between two values, forever; every
// object using the material pulses together.
class MaterialTween final : public Component {
 public:
  Ref<Material> _theMat;
  float Original = 1.0f;  // opacity at the start of each cycle
  float reduced = 0.5f;   // opacity at the turning point

  void started() override;
  void destroyed() override;
  static void reflect(ClassBuilder<MaterialTween>& c);

 private:
  Ref<Tween> tween_;
  Color before_{1.0f};
};

}  // namespace sf
