#include "scripting/_rotate.h"

namespace sf {

namespace {
constexpr float kStep = 4.0f;  // degrees per frame
}  // namespace

void _rotate::OnPress() { _rotates = true; }
void _rotate::OnRelease() { _rotates = false; }
void _rotate::OnPressNEG() { _rotatesNEG = true; }
void _rotate::OnReleaseNEG() { _rotatesNEG = false; }

void _rotate::update() {
  // Behind a panel that stopped time the prop stays put.
  if (world().time().timeScale <= 0.0f) return;
  if (_rotates) {
    transform().rotate(Vec3{0.0f, kStep, 0.0f});
  } else if (_rotatesNEG) {
    transform().rotate(Vec3{0.0f, -kStep, 0.0f});
  }
}

// Hidden while held: the release will never come.
void _rotate::disabled() {
  _rotates = false;
  _rotatesNEG = false;
}

void _rotate::reflect(ClassBuilder<_rotate>& c) {
  c.field("_rotates", &_rotate::_rotates)
      .field("_rotatesNEG", &_rotate::_rotatesNEG)
      .op("OnPress", &_rotate::OnPress)
      .op("OnRelease", &_rotate::OnRelease)
      .op("OnPressNEG", &_rotate::OnPressNEG)
      .op("OnReleaseNEG", &_rotate::OnReleaseNEG);
}

}  // namespace sf
