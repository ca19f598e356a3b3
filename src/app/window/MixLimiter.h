#pragma once

#include <cstdint>
#include <span>

namespace sf {

// The last stage of the mix: a make-up gain for the headroom the voices were
// mixed with, then a peak limiter that never lets a sample past `ceiling`
// (of full scale). It ducks at once when a peak comes and recovers over
// `releaseSeconds`, so a crowd of hits grows no louder and never clips.
class MixLimiter {
 public:
  explicit MixLimiter(int sampleRate, float makeUp = 1.6f, float ceiling = 0.89f,
                      float releaseSeconds = 0.12f);
  // Interleaved 16-bit frames of `channels` samples, in place.
  void process(std::span<std::int16_t> samples, int channels);
  float gain() const { return gain_; }

 private:
  float makeUp_, ceiling_, release_;
  float gain_ = 1.0f;
};

}  // namespace sf
