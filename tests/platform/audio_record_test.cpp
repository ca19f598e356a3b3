#include <gtest/gtest.h>

#include <string>

#include "platform/audio.h"

namespace sf {
namespace {

// The record of played clips keeps the latest ones, in order, and counts
// them all, so that a long session does not grow it without end.
TEST(AudioRecord, KeepsTheLatestClipsAndCountsThemAll) {
  NullAudio audio;
  const std::size_t n = 3 * AudioDevice::kKept + 5;
  for (std::size_t i = 0; i < n; ++i) audio.play(i % 2 ? "blade_shield_clash" : "step", 1.0f, false);
  EXPECT_EQ(audio.playedCount(), n);
  const auto& kept = audio.played();
  ASSERT_GE(kept.size(), AudioDevice::kKept);
  ASSERT_LE(kept.size(), 2 * AudioDevice::kKept);
  EXPECT_EQ(audio.firstPlayed() + kept.size(), n);
  EXPECT_EQ(kept.back(), "step");  // the last one, number n - 1, is even
  EXPECT_EQ(kept[kept.size() - 2], "blade_shield_clash");
  audio.clearPlayed();
  EXPECT_EQ(audio.playedCount(), 0u);
  EXPECT_TRUE(audio.played().empty());
  audio.play("step", 1.0f, false);
  EXPECT_EQ(audio.played(), std::vector<std::string>{"step"});
}

}  // namespace
}  // namespace sf
