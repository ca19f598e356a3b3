#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sf {

// Synthesizes the few sounds the game needs, so no recorded assets ship.
// Every clip name in content maps onto one of these kinds by keyword.
class ClipSynth {
 public:
  static constexpr int kSampleRate = 22050;

  // The kinds written as <kind>.wav by the build step.
  static std::span<const std::string_view> kinds();
  // "swordHit2" -> "hit", "BackgroundMusic" -> "music"; unknown names -> "blip".
  static std::string_view kindFor(std::string_view clipName);
  // Mono 16-bit samples at kSampleRate.
  static std::vector<std::int16_t> synthesize(std::string_view kind);
  // A RIFF/WAVE file image of mono 16-bit samples.
  static std::vector<std::uint8_t> wavFile(std::span<const std::int16_t> samples,
                                           int sampleRate = kSampleRate);
};

}  // namespace sf
