#pragma once

#include <cstdint>

namespace sf {

// The engine's clocks. Scaled time stops at timeScale 0; unscaled runs on.
struct Time {
  float timeScale = 1.0f;
  float deltaTime = 0.0f;          // scaled seconds of this frame
  float unscaledDeltaTime = 0.0f;  // real seconds of this frame
  float fixedDeltaTime = 0.02f;    // physics step, 50 Hz
  double time = 0.0;               // scaled seconds since the engine started
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace sf
