/*
 * Records a short arena session on a profile that already holds values, then replays the file on
 * an empty profile and expects the same final state hash. The script has to carry everything the
 * replay needs: the preferences, the scene, the seed and the input. A copy with one extra frame
 * must fail, which shows that the hash check can tell two end states apart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/runner/game.h"
#include "app/runner/playtest_runner.h"
#include "app/runner/session_recorder.h"
#include "platform/prefs.h"
#include "platform/world.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

// Emptied on each call, so "fresh" and "fresh2" below start without a profile.
fs::path scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("sf_record_" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

AppOptions options(const fs::path& profile, const std::string& scene, std::uint64_t seed) {
  AppOptions o;
  o.profileDir = profile;
  o.scene = scene;
  o.seed = seed;
  o.headlessScript = "session.play";
  o.fixturesDir = fs::path(SF_TEST_FIXTURES) / "scenes";
  return o;
}

// Starts with no scene and seed 1 on purpose: the script's own relaunch line sets both. A script
// that fails to load returns its status at once, and the frame limit ends one that never finishes,
// with the status still Running.
PlaytestRunner::Status replay(const fs::path& script, const fs::path& profile, std::string& message) {
  auto game = makeGame(options(profile, "", 1));
  PlaytestRunner r;
  if (!r.load(script, *game)) {
    message = r.message();
    return r.status();
  }
  for (int i = 0; i < 100000 && r.tick(*game) == PlaytestRunner::Status::Running; ++i)
    game->world().step(1.0f / 60.0f);
  message = r.message();
  return r.status();
}

// A session on a played profile, with the stick, the buttons and camera
// drags, replays on a fresh profile to the very same state; a different
// end state is caught.
TEST(Record, ASessionReplaysHeadlessToTheSameState) {
  const fs::path dir = scratch("session");
  {
    // This game is gone at the end of the block, before the recorded one opens the same profile
    // folder.
    auto earlier = makeGame(options(dir / "player", "", 1));
    earlier->world().prefs().setInt("cash", 2500);
    earlier->world().prefs().setFloat("cameraDistance", 4.75f);
  }
  const fs::path file = dir / "session.play";
  SessionRecorder rec;
  ASSERT_TRUE(rec.open(file));
  auto game = makeGame(options(dir / "player", "arena", 11), [&](Game& g) { rec.begin(g); });
  World& w = game->world();
  for (int i = 0; i < 240; ++i) {
    Input& in = w.input();
    in.move = Vec2{std::sin(static_cast<float>(i) * 0.05f), 0.8f};
    // Down for three frames in each 40, first at frames 10 to 12.
    in.set(Input::Attack, i % 40 >= 10 && i % 40 < 13);
    // Still held at frame 239, so the session ends with a button down.
    in.set(Input::Block, i > 200);
    if (i > 120 && i < 160) in.look = Vec2{3.25f, -1.5f};
    rec.frame(w);
    w.step(1.0f / 60.0f);
  }
  rec.end(w);

  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  const std::string script = text.str();
  // The pref lines carry the played profile over to the fresh one, and the 11 in the relaunch line
  // is the seed of the recorded game.
  for (const char* line : {"clear-profile\n", "pref cash 2500\n", "pref cameraDistance 4.75\n",
                           "relaunch 16 11\n", "input attack down\n", "look 3.25 -1.5\n", "expect-hash 0x"}) {
    EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;
  }
  std::string message;
  EXPECT_EQ(replay(file, dir / "fresh", message), PlaytestRunner::Status::Passed) << message;

  // One frame more in the replay ends elsewhere.
  const auto at = script.rfind("expect-hash");
  // Inserts the extra frame just before the last expect-hash, so the check itself is unchanged but
  // runs one step later.
  std::ofstream(dir / "longer.play") << script.substr(0, at) << "frames 1\n" << script.substr(at);
  // Failed means that the script loaded and an expectation in it was not met.
  EXPECT_EQ(replay(dir / "longer.play", dir / "fresh2", message), PlaytestRunner::Status::Failed);
  EXPECT_NE(message.find("expected state hash 0x"), std::string::npos) << message;
}

}  // namespace
}  // namespace sf
