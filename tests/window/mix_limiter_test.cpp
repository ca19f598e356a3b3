#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/window/MixLimiter.h"

namespace sf {
namespace {

std::vector<std::int16_t> tone(float amplitude, int frames) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<std::int16_t>(amplitude * 32767.0f * std::sin(0.07f * static_cast<float>(i)));
    s[static_cast<std::size_t>(i) * 2] = s[static_cast<std::size_t>(i) * 2 + 1] = v;
  }
  return s;
}

int peak(const std::vector<std::int16_t>& s) {
  int p = 0;
  for (std::int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
  return p;
}

// A mix already at full scale comes out under the ceiling; a quiet one comes
// out louder by the make-up gain and otherwise untouched.
TEST(MixLimiterTest, NothingPassesTheCeilingAndQuietMixesOnlyGainTheMakeUp) {
  MixLimiter limiter(44100, 1.6f, 0.89f);
  std::vector<std::int16_t> loud = tone(1.0f, 4410);
  limiter.process(loud, 2);
  EXPECT_LE(peak(loud), static_cast<int>(0.89f * 32767.0f) + 1);
  EXPECT_GT(peak(loud), static_cast<int>(0.8f * 32767.0f));

  MixLimiter fresh(44100, 1.6f, 0.89f);
  std::vector<std::int16_t> quiet = tone(0.2f, 4410);
  const std::vector<std::int16_t> before = quiet;
  fresh.process(quiet, 2);
  for (std::size_t i = 0; i < quiet.size(); i += 97) EXPECT_NEAR(quiet[i], before[i] * 1.6f, 1.0f);
}

// After a burst the gain comes back within a fraction of a second.
TEST(MixLimiterTest, RecoversAfterABurst) {
  MixLimiter limiter(44100, 1.6f, 0.89f, 0.1f);
  std::vector<std::int16_t> burst = tone(1.0f, 441);
  limiter.process(burst, 2);
  EXPECT_LT(limiter.gain(), 0.7f);
  std::vector<std::int16_t> calm = tone(0.1f, 44100);
  limiter.process(calm, 2);
  EXPECT_GT(limiter.gain(), 0.99f);
}

}  // namespace
}  // namespace sf
