/*
 * Checks reading floats from text and writing them as short decimals, and that a written value
 * reads back as the same one.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

namespace sf::test {
namespace {

TEST(NumberText, ReadsWhatFromCharsReads) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {
      {"0", true, 0.0f},      {"-0.5", true, -0.5f},   {"58.5", true, 58.5f}, {".25", true, 0.25f},
      {"1e3", true, 1000.0f}, {"2.5E-1", true, 0.25f}, {"", false, 0},        {"+1", false, 0},
      {" 1", false, 0},       {"1 ", false, 0},        {"1.5x", false, 0},    {"0x10", false, 0},
      {"-", false, 0},        {"inf", false, 0},       {"-inf", false, 0},    {"nan", false, 0},
      {"1e39", false, 0},     {"1,5", false, 0},       {"abc", false, 0},
  };
  for (const Case& c : cases) {
    // Preset to 7 so that a refused text can be seen to leave the output untouched.
    float f = 7.0f;
    EXPECT_EQ(parseFloat(c.text, f), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(f, c.ok ? c.value : 7.0f) << '"' << c.text << '"';
  }
  double d = 0;
  EXPECT_TRUE(parseFloat("0.1", d));
  EXPECT_EQ(d, 0.1);
  // 1e39 is refused for a float above, as it lies past the largest float, about 3.4e38.
  EXPECT_TRUE(parseFloat("1e300", d)) << "in range of a double";
}

TEST(NumberText, ReadsOnlyTheGivenCharacters) {
  const char text[] = "12.5e7";
  float f = 0;
  // The view ends after 12.5; reading on into e7 would give 125000000.
  EXPECT_TRUE(parseFloat(std::string_view(text, 4), f));
  EXPECT_EQ(f, 12.5f);
}

TEST(NumberText, ShortestDecimalReadsBack) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {59.0f, "59"},
      {58.5f, "58.5"},
      {-0.5f, "-0.5"},
      {0.1f, "0.1"},
      {100.0f, "100"},
      {1234567.0f, "1234567"},
      {0.001f, "0.001"},
      {3.25f, "3.25"},
      {1.0f / 3, "0.33333334"},
  };
  for (auto [v, text] : cases) {
    EXPECT_EQ(shortestDecimal(v), text) << v;
    float back = 0;
    ASSERT_TRUE(parseFloat(shortestDecimal(v), back)) << v;
    // Negative zero is written as 0 and still passes, since -0.0f == 0.0f.
    EXPECT_EQ(back, v);
  }
}

}  // namespace
}  // namespace sf::test
