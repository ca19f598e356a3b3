#pragma once

#include "platform/world.h"

namespace sf {

// Turns its object about its up axis while one of two buttons is held.
class _rotate final : public Component {
 public:
  bool _rotates = false;
  bool _rotatesNEG = false;

  void OnPress();
  void OnRelease();
  void OnPressNEG();
  void OnReleaseNEG();

  void update() override;
  void disabled() override;
  static void reflect(ClassBuilder<_rotate>& c);
};

}  // namespace sf
