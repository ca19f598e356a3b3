#pragma once

#include "platform/math.h"
#include "platform/world.h"

namespace sf {

class Material;

// Gives a shared material its normal or its red colour.
class baseColorManager final : public Component {
 public:
  // 8 bits a channel, as colour pickers give them.
  struct Color32 {
    int r = 255;
    int g = 255;
    int b = 255;
    int a = 255;
    Color toColor() const;
    static void reflect(ClassBuilder<Color32>& c);
  };

  bool IsRED = false;
  Ref<Material> Mers5Mat;
  Color32 normalC;
  Color32 redC;

  void started() override;
  void destroyed() override;
  static void reflect(ClassBuilder<baseColorManager>& c);

 private:
  bool changed_ = false;
  Color before_{1.0f};
};

}  // namespace sf
