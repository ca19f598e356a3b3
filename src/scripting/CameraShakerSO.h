#pragma once

#include "platform/world.h"

namespace sf {

// A camera shake preset: a data asset (on a template's root, referenced as
// "template:NAME", or on a scene object of its own) that scene events name
// instead of carrying the numbers.
class CameraShakerSO final : public Component {
 public:
  float shakeMG = 0.0f;
  float ShakeRo = 0.0f;
  float ShakeTimeIN = 0.0f;
  float ShakeTimeOUT = 0.0f;

  // One shake with these values on the scene's camera shaker.
  void ShakeCamera();
  static void reflect(ClassBuilder<CameraShakerSO>& c);

 private:
  bool warned_ = false;
};

}  // namespace sf
