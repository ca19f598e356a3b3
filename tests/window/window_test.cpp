// The game in a real window under Xvfb: a script drives it for a few frames
// and the last frame is saved; the pictures must show something and differ.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Not __FILE__: a compiler cache may make it relative to the build folder.
const fs::path kHere = fs::path(SF_TEST_FIXTURES).parent_path() / "window";

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}

// Reads the PNGs the game writes: 8-bit RGB, stored (uncompressed) deflate blocks.
bool readPng(const fs::path& file, Picture& out) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 8 + 25 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return false;
  std::vector<std::uint8_t> z;
  for (std::size_t at = 8; at + 8 <= b.size();) {
    std::uint32_t len = be32(b, at);
    std::string type(b.begin() + static_cast<long>(at) + 4, b.begin() + static_cast<long>(at) + 8);
    if (at + 12 + len > b.size()) return false;
    if (type == "IHDR") {
      out.width = static_cast<int>(be32(b, at + 8));
      out.height = static_cast<int>(be32(b, at + 12));
    } else if (type == "IDAT") {
      z.insert(z.end(), b.begin() + static_cast<long>(at) + 8, b.begin() + static_cast<long>(at + 8 + len));
    }
    at += 12 + len;
  }
  std::vector<std::uint8_t> raw;
  for (std::size_t at = 2; at + 5 <= z.size();) {
    bool last = z[at] & 1;
    std::size_t n = z[at + 1] | (std::size_t{z[at + 2]} << 8);
    raw.insert(raw.end(), z.begin() + static_cast<long>(at) + 5, z.begin() + static_cast<long>(at + 5 + n));
    at += 5 + n;
    if (last) break;
  }
  const std::size_t row = static_cast<std::size_t>(out.width) * 3;
  if (out.width <= 0 || raw.size() != (row + 1) * static_cast<std::size_t>(out.height)) return false;
  for (int y = 0; y < out.height; ++y) {
    auto begin = raw.begin() + static_cast<long>((row + 1) * static_cast<std::size_t>(y) + 1);
    out.rgb.insert(out.rgb.end(), begin, begin + static_cast<long>(row));
  }
  return true;
}

// Runs the game windowed on a fresh profile with `args`, in a screen of
// width x height; returns its exit code and leaves what it printed in `output`.
std::string output;
int runGame(const std::string& name, const std::string& args, int width = 1280, int height = 720,
            const std::string& audio = "SDL_AUDIODRIVER=dummy") {
  const fs::path dir = fs::temp_directory_path() / ("sf_window_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Our own X authority file: xvfb-run then keeps no temporary folder of its own.
  const fs::path auth = dir / "Xauthority";
  std::ofstream(auth).flush();
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::string cmd = "env ASAN_OPTIONS=detect_leaks=0 " + audio + " xvfb-run -a -n " +
                    std::to_string(100 + getpid() % 800) + " -f '" + auth.string() + "' -s '-screen 0 " +
                    size + "x24' '" + std::string(SF_BINARY) + "' --profile '" + (dir / "profile").string() +
                    "' --size " + size + " " + args + " >'" + (dir / "out.txt").string() + "' 2>&1";
  int status = std::system(cmd.c_str());
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream log(dir / "out.txt");
  output = std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  return code;
}

int runWindowed(const fs::path& script, const fs::path& shot) {
  return runGame(script.stem().string(),
                 "--script '" + script.string() + "' --screenshot '" + shot.string() + "' --frames 600");
}

// What the window said about its last frame (--layout-report).
struct Report {
  int clear[3] = {0, 0, 0}, horizon[3] = {0, 0, 0};
  bool player = false;
  float x = -1.0f, y = -1.0f;
  int ground = 0;
  std::string covered;  // the panel over the player, if any
  std::vector<std::string> faults;
  // The fight's framing: the player's box and how much scenery hides of it,
  // the opponent's box when one is in view.
  bool playerBox = false, opponent = false;
  float box[4] = {0, 0, 0, 0}, hidden = 1.0f, opponentBox[4] = {0, 0, 0, 0};
  int faded = 0;
};

Report readReport(const fs::path& file) {
  Report r;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "clear") {
      words >> r.clear[0] >> r.clear[1] >> r.clear[2];
    } else if (what == "horizon") {
      words >> r.horizon[0] >> r.horizon[1] >> r.horizon[2];
    } else if (what == "player") {
      std::string g;
      r.player = static_cast<bool>(words >> r.x >> r.y >> g >> r.ground);
    } else if (what == "fault") {
      r.faults.push_back(line.substr(6));
    } else if (what == "covered") {
      r.covered = line.substr(8);
    } else if (what == "player-box") {
      std::string word;
      r.playerBox =
          static_cast<bool>(words >> r.box[0] >> r.box[1] >> r.box[2] >> r.box[3] >> word >> r.hidden);
    } else if (what == "faded") {
      words >> r.faded;
    } else if (what == "opponent-box") {
      r.opponent = static_cast<bool>(words >> r.opponentBox[0] >> r.opponentBox[1] >> r.opponentBox[2] >>
                                     r.opponentBox[3]);
    }
  }
  return r;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef SF_WINDOW_TESTS
    GTEST_SKIP() << "built without the window (SF_WINDOW=OFF)";
#endif
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed; the window checks need it";
  }
  void TearDown() override {
    for (const fs::path& p : shots_) fs::remove(p);
  }
  fs::path shot(const std::string& name) {
    shots_.push_back(fs::temp_directory_path() /
                     ("sf_window_" + std::to_string(getpid()) + "_" + name + ".png"));
    return shots_.back();
  }
  // `script` played in a w x h window (a script, so the frames are 1/60 s
  // whatever the machine's load): returns the exit code, with the last frame
  // in `png` and what the window said about it in `report`.
  int playShot(const std::string& name, const std::string& script, int w, int h, fs::path& png,
               Report& report) {
    png = shot(name);
    const fs::path txt = fs::path(png).replace_extension(".txt"),
                   play = fs::path(png).replace_extension(".play");
    std::ofstream(play) << script;
    const int code = runGame(name,
                             "--script '" + play.string() + "' --screenshot '" + png.string() +
                                 "' --layout-report '" + txt.string() + "'",
                             w, h);
    fs::remove(play);
    report = readReport(txt);
    fs::remove(txt);
    return code;
  }

 private:
  std::vector<fs::path> shots_;
};

TEST_F(WindowTest, MenuIsDrawnAndLevelDiffers) {
  const fs::path menuShot = shot("menu"), levelShot = shot("level");
  ASSERT_EQ(runWindowed(kHere / "menu.play", menuShot), 0) << output;
  ASSERT_EQ(runWindowed(kHere / "level.play", levelShot), 0) << output;
  Picture menu, level;
  ASSERT_TRUE(readPng(menuShot, menu));
  ASSERT_TRUE(readPng(levelShot, level));
  EXPECT_EQ(menu.width, 1280);
  EXPECT_EQ(menu.height, 720);

  // Not blank: many colours, not one clear colour.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 2 < menu.rgb.size(); i += 3 * 7) {
    colours.insert((std::uint32_t{menu.rgb[i]} << 16) | (std::uint32_t{menu.rgb[i + 1]} << 8) |
                   menu.rgb[i + 2]);
  }
  EXPECT_GT(colours.size(), 50u);

  ASSERT_EQ(menu.rgb.size(), level.rgb.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i + 2 < menu.rgb.size(); i += 3) {
    int d = std::abs(menu.rgb[i] - level.rgb[i]) + std::abs(menu.rgb[i + 1] - level.rgb[i + 1]) +
            std::abs(menu.rgb[i + 2] - level.rgb[i + 2]);
    if (d > 30) ++differ;
  }
  EXPECT_GT(differ, menu.rgb.size() / 3 / 5) << "the level looks like the menu";
}

TEST_F(WindowTest, FailingScriptFailsTheRun) {
  const fs::path s = shot("failing");
  EXPECT_EQ(runWindowed(kHere / "failing.play", s), 1) << output;
  Picture p;
  EXPECT_TRUE(readPng(s, p)) << "the last frame is saved also when the script fails";
}

// A session recorded in the window (here one without input: Xvfb has no
// player) replays headless to the state the window ended in.
TEST_F(WindowTest, RecordedSessionReplaysHeadless) {
  const fs::path dir = fs::temp_directory_path() / ("sf_window_" + std::to_string(getpid()) + "_record");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path auth = dir / "Xauthority";
  std::ofstream(auth).flush();
  const fs::path session = dir / "session.play";
  const std::string record = "env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -n " +
                             std::to_string(100 + getpid() % 800) + " -f '" + auth.string() +
                             "' -s '-screen 0 1280x720x24' '" + std::string(SF_BINARY) + "' --profile '" +
                             (dir / "player").string() + "' --scene 1 --seed 4 --frames 90 --record '" +
                             session.string() + "' >'" + (dir / "out.txt").string() + "' 2>&1";
  const int recorded = std::system(record.c_str());
  ASSERT_TRUE(WIFEXITED(recorded) && WEXITSTATUS(recorded) == 0);
  const std::string replay = "env ASAN_OPTIONS=detect_leaks=0 '" + std::string(SF_BINARY) + "' --headless '" +
                             session.string() + "' --profile '" + (dir / "replay").string() + "' >'" +
                             (dir / "replay.txt").string() + "' 2>&1";
  const int replayed = std::system(replay.c_str());
  std::ifstream log(dir / "replay.txt");
  output = std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(WIFEXITED(replayed) && WEXITSTATUS(replayed) == 0) << output;
  EXPECT_NE(output.find("passed"), std::string::npos) << output;
  fs::remove_all(dir);
}

// The story path a player takes (menu, shop, level 1 cleared, level 2, back
// to the menu, a second start keeping the cash) plays the same in the window.
TEST_F(WindowTest, StoryRunPlaysWindowed) {
  EXPECT_EQ(runWindowed(kHere.parent_path() / "playtests" / "fullrun_story.play", shot("story")), 0)
      << output;
}

// A fight's sound, written by SDL's disk driver as it leaves the mixer:
// loud, and never a sample at full scale.
TEST_F(WindowTest, AFightsMixNeverReachesFullScale) {
  const fs::path raw = shot("mix").replace_extension(".raw"), play = fs::path(raw).replace_extension(".play");
  std::ofstream script(play);
  script << "scene practise\nframes 30\nset /Player1 Character.invulnerable true\n"
            "set /Player1 Transform.position 0 0 10.5\n";
  for (int i = 0; i < 12; ++i) script << "input attack down\nframes 2\ninput attack up\nframes 28\n";
  script.close();
  const int code = runGame("mix", "--script '" + play.string() + "'", 1280, 720,
                           "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "'");
  fs::remove(play);
  ASSERT_EQ(code, 0) << output;
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(raw);
  ASSERT_GT(bytes.size(), 44100u) << "no sound was written";
  int peak = 0, full = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto v =
        static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                  (static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8));
    const int a = std::abs(static_cast<int>(v));
    peak = std::max(peak, a);
    if (a >= 32767) ++full;
  }
  EXPECT_EQ(full, 0) << "clipped samples";
  EXPECT_GT(peak, 8000) << "the fight is hardly heard";
}

struct Shot {
  const char* scene;
  int width, height;
};
void PrintTo(const Shot& s, std::ostream* os) { *os << s.scene << " " << s.width << "x" << s.height; }

class SceneShot : public WindowTest, public ::testing::WithParamInterface<Shot> {};

// Each scene as it opens, in a landscape and an upright window: the UI stays
// inside the window with no text over another box, and where a fighter
// stands there is ground to see.
TEST_P(SceneShot, OpensWithGroundUnderThePlayerAndTheUiInsideTheWindow) {
  const Shot& shot = GetParam();
  fs::path png;
  Report r;
  const int code =
      playShot(std::string(shot.scene) + "_" + std::to_string(shot.width),
               "scene " + std::string(shot.scene) + "\nframes 45\n", shot.width, shot.height, png, r);
  ASSERT_EQ(code, 0) << output;
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
  Picture pic;
  ASSERT_TRUE(readPng(png, pic));
  EXPECT_EQ(pic.width, shot.width);
  EXPECT_EQ(pic.height, shot.height);
  if (std::string(shot.scene) == "menu") return;
  ASSERT_TRUE(r.player) << "no player in play";
  EXPECT_EQ(r.ground, 1) << "nothing drawn under the player's feet";
  // An opening cutscene may look elsewhere.
  if (r.x < 3.0f || r.x >= static_cast<float>(pic.width - 3) || r.y < 0.0f ||
      r.y >= static_cast<float>(pic.height - 12)) {
    return;
  }
  // Beside the feet, clear of the figure and its shadow, the picture shows
  // ground, not the empty background.
  const int side = static_cast<int>(45.0f * static_cast<float>(pic.height) / 720.0f);
  int sum[3] = {0, 0, 0}, n = 0;
  for (int dx : {-side, side}) {
    for (int dy = 0; dy < 6; ++dy) {
      for (int ddx = -3; ddx <= 3; ++ddx) {
        const int x = std::clamp(static_cast<int>(r.x) + dx + ddx, 0, pic.width - 1);
        const auto at = (static_cast<std::size_t>(r.y) + static_cast<std::size_t>(dy)) *
                            static_cast<std::size_t>(pic.width) +
                        static_cast<std::size_t>(x);
        for (int c = 0; c < 3; ++c) sum[c] += pic.rgb[at * 3 + static_cast<std::size_t>(c)];
        ++n;
      }
    }
  }
  int fromClear = 0, fromHorizon = 0;
  for (int c = 0; c < 3; ++c) {
    fromClear += std::abs(sum[c] / n - r.clear[c]);
    fromHorizon += std::abs(sum[c] / n - r.horizon[c]);
  }
  EXPECT_GT(std::min(fromClear, fromHorizon), 16) << "the feet stand on background";
}

// The camera's settings are tuned while watching the fighter: in either
// shape of window their panels leave the fighter in view.
TEST_F(WindowTest, CameraSettingsLeaveTheFighterInView) {
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
    fs::path png;
    Report r;
    ASSERT_EQ(playShot("camera_" + std::to_string(w),
                       "pref FirstTime 1\nscene level1\nframes 20\nclick /LevelRig/UI/PauseButton\n"
                       "click /LevelRig/UI/PausePanel/Camera\nclick /LevelRig/UI/CameraSettingsPanel/Normal\n"
                       "frames 2\n",
                       w, h, png, r),
              0)
        << output;
    ASSERT_TRUE(r.player) << w << "x" << h;
    EXPECT_EQ(r.covered, "") << w << "x" << h;
    for (const std::string& f : r.faults) ADD_FAILURE() << w << "x" << h << " " << f;
  }
}

// The menu's stage (the fighter on its plinth, the turning sword) stays
// clear of the sides of a window narrower than 16:9: near them the picture
// shows background.
TEST_F(WindowTest, MenuStageStaysInsideNarrowWindows) {
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1000, 1000}}) {
    fs::path png;
    Report r;
    ASSERT_EQ(playShot("stage_" + std::to_string(w),
                       "scene menu\nframes 5\nclick /CharacterCanvas/GoOn\nclick /PlayCanvas/Play\n"
                       "click /ModeCanvas/Story\nclick /LevelCanvas/Level1\nframes 75\n",
                       w, h, png, r),
              0)
        << output;
    Picture pic;
    ASSERT_TRUE(readPng(png, pic));
    // The stage stands right of centre: 2% of the width on that side, where
    // no control lies; the outer columns on the other.
    const int margin = pic.width / 50;
    int drawn = 0;
    for (int y = 0; y < pic.height; ++y) {
      for (int x : {0, 1, pic.width - 1 - margin, pic.width - 2, pic.width - 1}) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(pic.width) +
                                static_cast<std::size_t>(x)) *
                               3;
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(pic.rgb[at + static_cast<std::size_t>(c)] - r.clear[c]);
        if (d > 12) ++drawn;
      }
    }
    EXPECT_EQ(drawn, 0) << w << "x" << h << ": the stage reaches the window's side";
  }
}

// A fight in each story level, where a player meets its first enemy, in a
// landscape and an upright window: the camera frames the duel. The player
// is a quarter of the window's height or more and at most a fifth hidden
// by scenery, and the enemy he fights is in view.
struct Fight {
  const char* scene;
  const char* approach;  // the steps that bring the player to the fight
};
void PrintTo(const Fight& f, std::ostream* os) { *os << f.scene; }

const Fight kFights[] = {
    {"level1", "frames 60\nset /Player1 Transform.position 0 0 11.5\n"},
    {"level2", "frames 60\nset /Player1 Transform.position 4 0 19.5\n"},
    {"level3", "frames 60\nset /Player1 Transform.position 8 0 1.5\n"},
    {"level4", "frames 60\nset /Player1 Transform.position -1.5 0 14.5\n"},
    {"level5", "frames 60\nset /Player1 Transform.position -5 0 13.5\n"},
    {"level6", "frames 2\nmove 0 1\nseconds 1.5\nmove 0 0\nseconds 0.5\n"},  // into the bamboo
    {"level7", "frames 60\nset /Player1 Transform.position 0 0 25.5\n"},
    {"level8", "seconds 4.5\nset /Player1 Transform.position 0 0 19.5\n"},  // after the warlord's entrance
};

class FightShot : public WindowTest, public ::testing::WithParamInterface<std::tuple<Fight, bool>> {};

TEST_P(FightShot, FramesTheDuel) {
  const auto& [fight, upright] = GetParam();
  const int w = upright ? 720 : 1280, h = upright ? 1280 : 720;
  std::string script =
      std::string("scene ") + fight.scene + "\nset /Player1 Character.invulnerable true\n" + fight.approach;
  for (int i = 0; i < 3; ++i) script += "input attack down\nframes 4\ninput attack up\nframes 40\n";
  fs::path png;
  Report r;
  ASSERT_EQ(playShot(std::string("fight_") + fight.scene + "_" + std::to_string(w), script, w, h, png, r), 0)
      << output;
  ASSERT_TRUE(r.playerBox) << "no player box";
  EXPECT_GE(r.box[3] - r.box[1], 0.25f * static_cast<float>(h)) << "the player is small";
  EXPECT_LE(r.hidden, 0.2f) << "scenery hides the player";
  EXPECT_TRUE(r.opponent) << "the enemy the player fights is out of view";
}

INSTANTIATE_TEST_SUITE_P(StoryLevels, FightShot,
                         ::testing::Combine(::testing::ValuesIn(kFights), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).scene) +
                                  (std::get<1>(info.param) ? "_upright" : "_wide");
                         });

// A lamp post between the camera and the player fades out of the way.
TEST_F(WindowTest, SceneryBetweenTheCameraAndThePlayerFadesOut) {
  fs::path png;
  Report r;
  ASSERT_EQ(playShot("occluded",
                     "scene level1\nframes 60\nset /Player1 Transform.position -4.35 0 6\n"
                     "set /Player1 Transform.rotation 0 0 0\nframes 40\n",
                     1280, 720, png, r),
            0)
      << output;
  ASSERT_TRUE(r.playerBox);
  EXPECT_GE(r.faded, 1) << "nothing stood in the way: the check proves nothing";
  EXPECT_LE(r.hidden, 0.2f);
}

const Shot kShots[] = {
    {"menu", 1280, 720},     {"menu", 720, 1280},     {"level1", 1280, 720},   {"level1", 720, 1280},
    {"level2", 1280, 720},   {"level2", 720, 1280},   {"level3", 1280, 720},   {"level3", 720, 1280},
    {"level4", 1280, 720},   {"level4", 720, 1280},   {"level5", 1280, 720},   {"level5", 720, 1280},
    {"level6", 1280, 720},   {"level6", 720, 1280},   {"level7", 1280, 720},   {"level7", 720, 1280},
    {"level8", 1280, 720},   {"level8", 720, 1280},   {"extra", 1280, 720},    {"extra", 720, 1280},
    {"training", 1280, 720}, {"training", 720, 1280}, {"practise", 1280, 720}, {"practise", 720, 1280},
    {"survival", 1280, 720}, {"survival", 720, 1280}, {"zombie", 1280, 720},   {"zombie", 720, 1280}};
INSTANTIATE_TEST_SUITE_P(Scenes, SceneShot, ::testing::ValuesIn(kShots), [](const auto& info) {
  return std::string(info.param.scene) + "_" + (info.param.width > info.param.height ? "wide" : "upright");
});

}  // namespace
