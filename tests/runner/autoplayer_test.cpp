#include "app/runner/autoplayer.h"

#include <gtest/gtest.h>

#include <string>

#include "app/runner/game.h"
#include "app/runner/state_hash.h"
#include "platform/world.h"

namespace sf {
namespace {

// A level played headless by a stand-in from a fresh profile in memory;
// the state hash after `frames`.
std::uint64_t play(const char* scene, Autoplayer::Style style, std::uint64_t seed, int frames) {
  AppOptions o;
  o.scene = scene;
  o.seed = seed;
  o.headlessScript = "autoplayer.play";
  auto game = makeGame(o);
  World& w = game->world();
  Autoplayer player(style, seed);
  for (int i = 0; i < frames; ++i) {
    player.drive(w);
    w.step(1.0f / 60.0f);
  }
  return stateHash(w);
}

// The same seed plays the same fight; another seed another one, for both
// players, so rates over seeds measure something.
TEST(Autoplayer, TheSeedChangesTheFightAndOnlyTheSeed) {
  for (const Autoplayer::Style style : {Autoplayer::Style::Careful, Autoplayer::Style::Masher}) {
    SCOPED_TRACE(static_cast<int>(style));
    const std::uint64_t a = play("level1", style, 4, 900);
    EXPECT_EQ(a, play("level1", style, 4, 900));
    EXPECT_NE(a, play("level1", style, 5, 900));
  }
}

TEST(Autoplayer, StylesByName) {
  Autoplayer::Style s{};
  for (const auto& [name, want] :
       {std::pair{"careful", Autoplayer::Style::Careful}, std::pair{"masher", Autoplayer::Style::Masher},
        std::pair{"spender", Autoplayer::Style::Spender}}) {
    ASSERT_TRUE(Autoplayer::styleFromName(name, s)) << name;
    EXPECT_EQ(s, want);
  }
  EXPECT_FALSE(Autoplayer::styleFromName("Careful", s));
  EXPECT_FALSE(Autoplayer::styleFromName("", s));
}

}  // namespace
}  // namespace sf
