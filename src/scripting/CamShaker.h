#pragma once

#include "platform/world.h"

namespace sf {

// Plays the shake preset that a scene event passes in.
class CamShaker final : public Component {
 public:
  void ShakeCam(SceneObject* _shake);
  static void reflect(ClassBuilder<CamShaker>& c);

 private:
  bool warned_ = false;
};

}  // namespace sf
