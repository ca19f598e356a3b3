/*
 * Tests the playtest runner from outside and from inside. The first half starts the built game as
 * a child process with small scripts, and checks its exit code and printed text. The second half
 * loads scripts from strings into a PlaytestRunner in this process and steps the world itself,
 * which allows exact checks of frames, time and device state. Both halves expect the same codes: 0
 * for a pass, 1 for a failed expectation and 2 for a script or command line that is refused.
 * Scratch folders share one root per process, removed after the last test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/game.h"
#include "app/runner/playtest_runner.h"
#include "app/runner/state_hash.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

// POSIX leaves this declaration to the program; runGame passes it on so that the child inherits
// the environment.
extern char** environ;

namespace sf {
namespace {

namespace fs = std::filesystem;

// The process id keeps test processes that run side by side out of each other's folders.
fs::path scratchRoot() { return fs::temp_directory_path() / ("sf_runner_" + std::to_string(::getpid())); }

// Runs once after all tests. The error code overload keeps a failed removal from throwing during
// teardown.
struct RemoveScratch : ::testing::Environment {
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(scratchRoot(), ec);
  }
};
// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it, so it must not be freed here.
[[maybe_unused]] ::testing::Environment* const kRemoveScratch =
    ::testing::AddGlobalTestEnvironment(new RemoveScratch);

// Each test passes its own name; two tests sharing one would wipe each other's files.
fs::path scratch(const std::string& name) {
  const fs::path dir = scratchRoot() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The code stays -1 when the game could not be started or was ended by a signal, so it can't be
// mistaken for one of the game's own codes.
struct GameRun {
  int code = -1;
  std::string output;
};

// Runs the built game with an argv (no shell) and collects what it printed.
GameRun runGame(const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path out = dir / "output.txt";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The order counts: descriptor 1 is opened on the file first, and only then is 2 made a copy of
  // it, so that both streams land in one file at a shared position.
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  // The test scenes (demo among them) follow the shipped build list.
  std::vector<std::string> all{SF_BINARY, "--fixtures", (fs::path(SF_TEST_FIXTURES) / "scenes").string()};
  // The caller's arguments come last, after the program name and the fixtures option.
  all.insert(all.end(), args.begin(), args.end());
  // These pointers refer to the strings in `all`, which must not change or go away before the
  // spawn. The null entry ends the list, as posix_spawn requires.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  GameRun r;
  if (posix_spawn(&pid, SF_BINARY, &fa, nullptr, argv.data(), environ) != 0) return r;
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  // Waiting first ensures that the child has finished writing before its output is read.
  waitpid(pid, &status, 0);
  // The exit status has a meaning only after a normal exit.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  r.output = ss.str();
  return r;
}

// `output` is a part of the expected text, not the whole of it, so other log lines don't matter.
struct ScriptCase {
  const char* name;
  const char* script;
  int code;
  const char* output;  // expected in what the game printed
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ExitCodes : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ExitCodes, OfTheBuiltGame) {
  const ScriptCase& c = GetParam();
  const fs::path dir = scratch(c.name);
  // The file is named after the case because messages start with the script's name and line, as in
  // "fail_pref.play:1:".
  const fs::path script = dir / (std::string(c.name) + ".play");
  std::ofstream(script) << c.script;
  const GameRun r = runGame({"--headless", script.string(), "--profile", (dir / "profile").string()}, dir);
  EXPECT_EQ(r.code, c.code) << r.output;
  EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ExitCodes,
    ::testing::Values(
        ScriptCase{"pass", "# comment\nscene 15\nframes 2\nexpect /Counter EventCounter.value == 0\n", 0,
                   "passed"},
        ScriptCase{"fail_expect", "scene demo\n\nexpect /Counter EventCounter.value > 3\n", 1,
                   "fail_expect.play:3: expected /Counter EventCounter.value > 3, got 0"},
        ScriptCase{"fail_missing", "scene demo\nexpect-active /Nowhere true\n", 1,
                   "fail_missing.play:2: expected an object at /Nowhere, got none"},
        ScriptCase{"fail_locked", "scene demo\nclick /Canvas/LockedButton\n", 1,
                   "fail_locked.play:2: expected an interactable button at /Canvas/LockedButton, got not "
                   "interactable"},
        ScriptCase{"fail_inactive", "scene demo\nclick /Canvas/AdPanel/Close\n", 1,
                   "fail_inactive.play:2: expected an active button at /Canvas/AdPanel/Close, got inactive"},
        ScriptCase{"fail_type", "scene demo\nexpect @Button Button.interactable == true\n", 1,
                   "fail_type.play:2: expected one active object with Button, got 2"},
        ScriptCase{"fail_text", "scene demo\nexpect-text /Canvas/Title \"Other\"\n", 1,
                   "fail_text.play:2: expected /Canvas/Title text \"Other\", got \"Demo\""},
        ScriptCase{"fail_audio", "scene demo\nframes 1\nexpect-audio \"demo_click\"\n", 1,
                   "fail_audio.play:3: expected clip \"demo_click\" played since the last step, got none"},
        ScriptCase{"fail_pref", "expect-pref cash == 5\n", 1,
                   "fail_pref.play:1: expected pref \"cash\" == 5, got absent"},
        ScriptCase{"bad_command", "scene demo\njump 3\n", 2,
                   "bad_command.play:2: expected a command, got \"jump\""},
        ScriptCase{"bad_component", "expect /A Nope.x == 1\n", 2,
                   "bad_component.play:1: expected a registered component type, got \"Nope\""},
        ScriptCase{"bad_field", "expect /A EventCounter.nope == 1\n", 2,
                   "bad_field.play:1: expected a field of EventCounter, got \"nope\""},
        ScriptCase{"bad_record", "expect /A EventCounter.value.x == 1\n", 2,
                   "bad_record.play:1: expected a record at EventCounter.value, got int"},
        ScriptCase{"bad_record_field", "expect /A Character.lastDamage.nope == 1\n", 2,
                   "bad_record_field.play:1: expected a field of Character.lastDamage, got \"nope\""},
        ScriptCase{"bad_op", "call /A EventCounter nope\n", 2,
                   "bad_op.play:1: expected an operation of EventCounter, got \"nope\""},
        ScriptCase{"bad_arg", "call /A EventCounter count 3\n", 2, "bad_arg.play:1: expected no argument"},
        ScriptCase{"bad_value", "expect /A EventCounter.value == many\n", 2,
                   "bad_value.play:1: expected an int"},
        ScriptCase{"bad_scene", "scene nowhere\n", 2,
                   "bad_scene.play:1: expected a build index or scene name"},
        ScriptCase{"bad_quote", "expect-log \"open\n", 2, "bad_quote.play:1: expected a closing \""},
        ScriptCase{"pass_quoted_path",
                   "scene demo\ncall \"/Counter\" EventCounter countObject \"/Canvas/Title\"\n"
                   "expect /Counter EventCounter.lastObject == \"/Canvas/Title\"\n",
                   0, "passed"},
        ScriptCase{"bad_range", "set /Counter EventCounter.value 99999999999\n", 2,
                   "bad_range.play:1: expected a value for EventCounter.value (int)"},
        ScriptCase{"bad_pref", "pref cash 4294967297\n", 2,
                   "bad_pref.play:1: expected an int from -2147483648 to 2147483647, got 4294967297"},
        ScriptCase{"bad_action", "input fly down\n", 2, "bad_action.play:1: expected attack"},
        ScriptCase{
            "pass_place_and_switch",
            "scene demo\nset /Counter Transform.position 1 2 3\n"
            "expect /Counter Transform.position == 1 2 3\nset /Counter Transform.rotation 0 90 0\n"
            "expect /Counter Transform.rotation == 0 90 0\nexpect /Counter Transform.rotation != 0 0 0\n"
            "set /Counter Transform.scale 2 1 2\nexpect /Counter Transform.scale == 2 1 2\n"
            "activate /Counter false\nexpect-active /Counter false\nactivate /Counter true\n"
            "expect-active /Counter true\npress /Canvas/PlayButton\nrelease /Canvas/PlayButton\n"
            "look 1 2\nframes 1\n",
            0, "passed"},
        ScriptCase{"fail_place",
                   "scene demo\nset /Counter Transform.position 1 2 3\n"
                   "expect /Counter Transform.position == 0 0 5\n",
                   1, "fail_place.play:3: expected /Counter Transform.position == (0, 0, 5), got (1, 2, 3)"},
        ScriptCase{"bad_part", "set /Counter Transform.size 1 2 3\n", 2,
                   "bad_part.play:1: expected Transform.position, Transform.rotation or Transform.scale, got "
                   "\"Transform.size\""},
        ScriptCase{"bad_order", "expect /Counter Transform.position < 1 2 3\n", 2,
                   "bad_order.play:1: expected == or != for Transform.position, got \"<\""},
        ScriptCase{"bad_hash", "expect-hash 1234\n", 2,
                   "bad_hash.play:1: expected a state hash 0x<hex digits>, got \"1234\""},
        ScriptCase{"bad_relaunch", "relaunch 0\n", 2,
                   "bad_relaunch.play:1: expected relaunch [<scene> <seed>], got \"relaunch 0\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A script that can't be read counts as a bad script, not as a failed one.
TEST(Runner, MissingScriptIsABadScript) {
  const fs::path dir = scratch("missing");
  const GameRun r =
      runGame({"--headless", (dir / "none.play").string(), "--profile", (dir / "p").string()}, dir);
  EXPECT_EQ(r.code, 2);
}

// The option takes a scene name or a build index; "demo" and "15" lead to the same scene. An
// unknown name doesn't stop the game: it starts at scene 0 and logs the problem, which the second
// script checks from within.
TEST(Runner, SceneOptionPicksTheFirstScene) {
  const fs::path dir = scratch("scene_option");
  std::ofstream(dir / "by_name.play") << "expect-scene 15\nexpect-text /Canvas/Title \"Demo\"\n";
  std::ofstream(dir / "unknown.play")
      << "expect-scene 0\nexpect-log \"--scene nowhere is not in the build list\"\n";
  for (const char* scene : {"demo", "15"}) {
    const GameRun r = runGame(
        {"--headless", (dir / "by_name.play").string(), "--scene", scene, "--profile", (dir / "p").string()},
        dir);
    EXPECT_EQ(r.code, 0) << scene << r.output;
  }
  const GameRun r = runGame({"--headless", (dir / "unknown.play").string(), "--scene", "nowhere", "--profile",
                             (dir / "p").string()},
                            dir);
  EXPECT_EQ(r.code, 0) << r.output;
}

// The script asks for 100 frames but the limit is 10, so the run ends as a failure with code 1. It
// is not a bad script, since its text is valid.
TEST(Runner, FramesOptionBoundsAHeadlessRun) {
  const fs::path dir = scratch("frames_option");
  std::ofstream(dir / "long.play") << "frames 100\n";
  const GameRun r = runGame(
      {"--headless", (dir / "long.play").string(), "--frames", "10", "--profile", (dir / "p").string()}, dir);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("expected the script to end within 10 frames"), std::string::npos) << r.output;
}

// The script's path needn't directly follow --headless; it is also found after the other options.
// With no script at all, or with an unknown option, the code is 2.
TEST(Runner, ScriptMayFollowTheOtherOptions) {
  const fs::path dir = scratch("script_last");
  std::ofstream(dir / "ok.play") << "frames 1\n";
  EXPECT_EQ(runGame({"--headless", "--profile", (dir / "p").string(), (dir / "ok.play").string()}, dir).code,
            0);
  EXPECT_EQ(runGame({"--headless"}, dir).code, 2);
  EXPECT_EQ(runGame({"--no-such-option"}, dir).code, 2);
}

// Looks for each option by name, so the wording of the help text may change freely.
TEST(Runner, HelpListsTheOptions) {
  const fs::path dir = scratch("help");
  const GameRun r = runGame({"--help"}, dir);
  EXPECT_EQ(r.code, 0);
  for (const char* opt : {"--headless", "--profile", "--seed", "--scene", "--script", "--screenshot",
                          "--frames", "--record", "--commands"}) {
    EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
  }
}

// The usage strings are matched exactly as printed, so a change to the syntax text of these
// commands has to be made here as well.
TEST(Runner, CommandsListsThePlaytestLanguage) {
  const fs::path dir = scratch("commands");
  const GameRun r = runGame({"--commands"}, dir);
  EXPECT_EQ(r.code, 0);
  for (const char* usage : {"activate <path> <true|false>", "set <path> Transform.position|rotation|scale",
                            "expect-hash <0xhex>", "relaunch [<scene> <seed>]"}) {
    EXPECT_NE(r.output.find(usage), std::string::npos) << usage << "\n" << r.output;
  }
  EXPECT_EQ(
      runGame({"--record", (dir / "s.play").string(), "--headless", (dir / "x.play").string()}, dir).code, 2);
}

// Each test passes a profile path inside its own scratch folder, so preferences set by one test
// don't reach another.
AppOptions options(const fs::path& profile, std::uint64_t seed = 1) {
  AppOptions o;
  o.profileDir = profile;
  o.seed = seed;
  o.headlessScript = "inline.play";
  o.fixturesDir = fs::path(SF_TEST_FIXTURES) / "scenes";
  return o;
}

// The runner ticks before each step, and the loop stops without a further step once the script
// ends, which is what makes exact frame counts possible. The world is asked for anew each time, so
// no reference to it is held across a relaunch. If the limit is reached first, the status returned
// is still Running.
PlaytestRunner::Status drive(PlaytestRunner& r, Game& g, int maxFrames = 100000) {
  for (int i = 0; i < maxFrames && r.tick(g) == PlaytestRunner::Status::Running; ++i)
    g.world().step(1.0f / 60.0f);
  return r.status();
}

// A total of exactly 3 shows that neither the scene command nor "frames 0" uses up a frame.
TEST(Runner, FramesAndSecondsAdvanceExactly) {
  auto game = makeGame(options(scratch("frames") / "p"));
  PlaytestRunner r;
  ASSERT_TRUE(r.loadText("scene demo\nframes 0\nframes 3\n", "inline.play", *game)) << r.message();
  const auto start = game->world().frame();
  EXPECT_EQ(drive(r, *game), PlaytestRunner::Status::Passed);
  EXPECT_EQ(game->world().frame() - start, 3);

  // The same runner takes a new script; the game and its clock carry on from where they were, so
  // the start time is read again.
  ASSERT_TRUE(r.loadText("seconds 1\n", "inline.play", *game));
  const double t0 = game->world().time().time;
  EXPECT_EQ(drive(r, *game), PlaytestRunner::Status::Passed);
  // Time moves in steps of 1/60 s, so the wait may overshoot by less than one frame. The small
  // tolerance below allows for rounding in the sum.
  EXPECT_GE(game->world().time().time - t0, 1.0 - 1e-6);
  EXPECT_LT(game->world().time().time - t0, 1.0 + 1.0 / 60.0);
}

// Scaled time never advances at scale 0, so the runner has to give up by itself instead of waiting
// forever.
TEST(Runner, SecondsFailWhileTimeIsStopped) {
  auto game = makeGame(options(scratch("stopped") / "p"));
  PlaytestRunner r;
  ASSERT_TRUE(r.loadText("scene demo\nseconds 2\n", "inline.play", *game));
  game->world().time().timeScale = 0.0f;
  // The limit of 5000 frames must stay above the number the runner waits before giving up;
  // otherwise the status would be Running and not Failed.
  EXPECT_EQ(drive(r, *game, 5000), PlaytestRunner::Status::Failed);
  EXPECT_EQ(r.exitCode(), 1);
  EXPECT_NE(r.message().find("inline.play:2: expected 2 scaled seconds to pass, got time stopped"),
            std::string::npos)
      << r.message();
}

TEST(Runner, RelaunchKeepsTheProfileAndStartsOver) {
  auto game = makeGame(options(scratch("relaunch") / "p"));
  PlaytestRunner r;
  // The last line is refused, so the whole script fails to load. The next load shows that the
  // runner can be used again after that.
  ASSERT_TRUE(r.loadText("scene demo\npref cash 700\nfloat 1\n", "inline.play", *game) == false);
  ASSERT_TRUE(
      r.loadText("scene demo\npref cash 700\ncall /Counter EventCounter count\nrelaunch\n"
                 "expect-pref cash == 700\nexpect-scene 0\nscene demo\n"
                 "expect /Counter EventCounter.value == 0\n",
                 "inline.play", *game))
      << r.message();
  // The counter is raised before the relaunch and reads 0 after it, while cash keeps its 700: the
  // scene state is rebuilt and the profile stays. The relaunch without arguments leads back to
  // scene 0.
  EXPECT_EQ(drive(r, *game), PlaytestRunner::Status::Passed) << r.message();
}

// Sets the device state directly, then lets a script read it back with different comparison
// operators.
TEST(Runner, ExpectDeviceReadsQualityVolumeVibrationsAndLinks) {
  auto game = makeGame(options(scratch("device") / "p"));
  Device& d = game->world().device();
  d.setQualityLevel(1);
  // 0.25 has an exact binary form, so the script can compare it with ==.
  d.setListenerVolume(0.25f);
  d.vibrate();
  d.vibrate();
  d.openLink("https://example.org", game->world().log());
  d.openLink("file:///etc/passwd", game->world().log());  // refused, not counted
  PlaytestRunner r;
  ASSERT_TRUE(
      r.loadText("expect-device quality == 1\nexpect-device volume == 0.25\n"
                 "expect-device vibrations >= 2\nexpect-device links == 1\n"
                 "expect-device volume < 1\n",
                 "inline.play", *game))
      << r.message();
  EXPECT_EQ(drive(r, *game), PlaytestRunner::Status::Passed) << r.message();

  ASSERT_TRUE(r.loadText("frames 1\nexpect-device links > 1\n", "inline.play", *game));
  EXPECT_EQ(drive(r, *game), PlaytestRunner::Status::Failed);
  EXPECT_EQ(r.exitCode(), 1);
  EXPECT_NE(r.message().find("inline.play:2: expected device links > 1, got 1"), std::string::npos)
      << r.message();

  // In order: an unknown reading, a value that isn't a number, a missing operator and an unknown
  // operator. Each is caught while loading, so the code is 2 and no frame has to run.
  for (const char* script : {"expect-device battery == 1\n", "expect-device quality == high\n",
                             "expect-device quality 1\n", "expect-device volume ~ 1\n"}) {
    EXPECT_FALSE(r.loadText(script, "inline.play", *game)) << script;
    EXPECT_EQ(r.exitCode(), 2) << script;
    EXPECT_NE(r.message().find("inline.play:1: expected"), std::string::npos) << r.message();
  }
}

}  // namespace
}  // namespace sf
