/*
 * Scales interleaved 16-bit audio in place by a make-up gain and one smoothed limiting gain that
 * carries over from call to call, so one limiter must get a stream's blocks in order.
 */
#include "app/window/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace sf {

MixLimiter::MixLimiter(int sampleRate, float makeUp, float ceiling, float releaseSeconds)
    : makeUp_(makeUp),
      ceiling_(ceiling),
      release_(1.0f - std::exp(-1.0f / (std::max(releaseSeconds, 1e-3f) * static_cast<float>(sampleRate)))) {}

void MixLimiter::process(std::span<std::int16_t> samples, int channels) {
  channels = std::max(channels, 1);
  const float limit = ceiling_ * 32767.0f;
  // A trailing partial frame is left as it was.
  for (std::size_t i = 0; i + static_cast<std::size_t>(channels) <= samples.size();
       i += static_cast<std::size_t>(channels)) {
    // One gain for the frame, so the stereo image holds.
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) {
      peak = std::max(peak, std::abs(static_cast<float>(samples[i + static_cast<std::size_t>(c)])));
    }
    // At the defaults a peak of 20000 becomes 32000 against a limit near 29163, so the wanted gain
    // is about 0.911 and the sample leaves near 29163.
    peak *= makeUp_;
    const float wanted = peak > limit ? limit / peak : 1.0f;
    gain_ = wanted < gain_ ? wanted : gain_ + (wanted - gain_) * release_;
    const float g = makeUp_ * std::min(gain_, wanted);
    for (int c = 0; c < channels; ++c) {
      std::int16_t& s = samples[i + static_cast<std::size_t>(c)];
      s = static_cast<std::int16_t>(std::clamp(std::lround(static_cast<float>(s) * g), -32767L, 32767L));
    }
  }
}

}  // namespace sf
