/*
 * Plays each scene of a table headless with scripted input and checks where it ends in two ways.
 * The run is recorded as it goes and replayed by the built game in a separate process, and its
 * final state hash is compared with the one in the table. Table rows become test parameters, so a
 * new row is a new test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/game.h"
#include "app/runner/session_recorder.h"
#include "app/runner/state_hash.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

// Not __FILE__: a compiler cache may make it relative to the build folder.
const fs::path kTable = fs::path(SF_TEST_FIXTURES).parent_path() / "runner" / "determinism.table";

// The line number is kept so that a failure can point at the row to change.
struct Row {
  std::string scene;
  std::uint64_t seed = 0;
  int frames = 0;
  std::uint64_t hash = 0;
  int line = 0;
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.scene << " seed " << r.seed << ", " << r.frames << " frames";
}

// Runs while the parameterised tests are being registered, before a test body starts. Blank lines
// and lines starting with # are skipped but still counted, so the reported number matches the
// file.
std::vector<Row> readTable() {
  std::vector<Row> rows;
  std::ifstream in(kTable);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    Row r;
    std::string hash;
    r.line = line;
    if (words >> r.scene >> r.seed >> r.frames >> hash) {
      // Base 16 accepts the 0x prefix that hex() writes.
      r.hash = std::strtoull(hash.c_str(), nullptr, 16);
      rows.push_back(r);
    } else {
      ADD_FAILURE() << kTable.string() << ":" << line << ": expected scene seed frames hash, got \"" << text
                    << "\"";
    }
  }
  return rows;
}

// Gives the hash in the table's own form, without leading zeros: 255 becomes 0xff. The cast
// matches %llx on platforms where the 64-bit type is unsigned long.
std::string hex(std::uint64_t h) {
  char s[32];
  std::snprintf(s, sizeof s, "0x%llx", static_cast<unsigned long long>(h));
  return s;
}

// The process id keeps parallel runs apart, and clearing the folder keeps an old profile or
// recording out of the new run.
fs::path scratch(const Row& r) {
  const fs::path dir = fs::temp_directory_path() / ("sf_determinism_" + std::to_string(::getpid())) / r.scene;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

class Determinism : public ::testing::TestWithParam<Row> {};

// The player turns the stick round, attacks every second and drags the camera now and then.
void drive(Input& in, int frame) {
  // At 0.05 radians a frame, a full turn takes about 126 frames, or some two seconds.
  const float a = static_cast<float>(frame) * 0.05f;
  in.move = Vec2{std::sin(a), std::cos(a)} * 0.9f;
  // Held for frames 0 to 2 of each 60, then released, so that each attack is a fresh press.
  in.set(Input::Attack, frame % 60 < 3);
  if (frame % 90 < 10) in.look = Vec2{2.5f, -0.5f};
}

TEST_P(Determinism, SceneEndsInItsCommittedState) {
  const Row& row = GetParam();
  const fs::path dir = scratch(row);
  AppOptions o;
  o.profileDir = dir / "here";
  o.scene = row.scene;
  o.seed = row.seed;
  o.headlessScript = "determinism.play";
  o.fixturesDir = fs::path(SF_TEST_FIXTURES) / "scenes";
  // Recorded as it runs, so that a new process can play it again.
  SessionRecorder rec;
  // Must be open before makeGame, whose callback begins the recording.
  ASSERT_TRUE(rec.open(dir / "again.play"));
  auto game = makeGame(o, [&](Game& g) { rec.begin(g); });
  World& w = game->world();
  ASSERT_EQ(w.scenes().activeSceneName(), row.scene);
  for (int i = 0; i < row.frames; ++i) {
    // The input is set first, then recorded, then used by the step; recording after the step would
    // no longer capture it as the step found it.
    drive(w.input(), i);
    rec.frame(w);
    w.step(1.0f / 60.0f);
  }
  rec.end(w);
  // No step lies between the end of the recording and this hash, so both describe the same state.
  const std::uint64_t here = stateHash(w);

  // The replay gets a profile folder of its own, so nothing saved by the first run reaches it.
  // Leak detection is off so that a leak report can't change the exit code.
  const std::string cmd = "env ASAN_OPTIONS=detect_leaks=0 '" + std::string(SF_BINARY) + "' --headless '" +
                          (dir / "again.play").string() + "' --profile '" + (dir / "there").string() +
                          "' --fixtures '" + o.fixturesDir.string() + "' >'" + (dir / "out.txt").string() +
                          "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::stringstream out;
  out << std::ifstream(dir / "out.txt").rdbuf();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second run ended elsewhere:\n"
                                                             << out.str();

  EXPECT_EQ(hex(here), hex(row.hash))
      << kTable.string() << ":" << row.line << ": " << row.scene
      << " no longer ends where it did; if that is meant, the row is now\n"
      << row.scene << " " << row.seed << " " << row.frames << " " << hex(here);
  fs::remove_all(dir);
}

// The scene is the test's name, so it may appear in one row only and must consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Determinism, ::testing::ValuesIn(readTable()),
                         [](const auto& info) { return info.param.scene; });

}  // namespace
}  // namespace sf
