#pragma once

#include <cstdint>

namespace sf {

// Seedable random numbers with the same sequence on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
  void setSeed(std::uint64_t seed);
  std::uint64_t next();
  // Uniform integer in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  // Uniform float in [min, max].
  float range(float min, float max);
  // Uniform float in [0, 1].
  float value();

 private:
  std::uint64_t s_[4];
};

}  // namespace sf
