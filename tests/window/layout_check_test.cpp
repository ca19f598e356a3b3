// Every screen of the shipped scenes laid out the way the window lays it
// out, at 1280x720, 720x1280 and 1920x1080, without pixels: no text over
// another box, nothing outside the window. The screenshots in window_test
// look at the pictures themselves.
// Built only with the window (SF_WINDOW).
#ifdef SF_WINDOW_TESTS
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/window/GlRenderer.h"
#include "app/window/HudOverlay.h"
#include "app/window/LayoutReport.h"
#include "app/window/SceneIndex.h"
#include "app/window/TouchControls.h"
#include "app/window/UiFont.h"
#include "app/window/UiPainter.h"
#include "platform/scene_manager.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf {
namespace {

// Each row of the table becomes one test: the scene is loaded, brought to a screen by clicks, then
// rig calls, then forced activations, and the UI is laid out at five window sizes. The world is
// stepped after each of those actions but not between sizes, so all five measure the same moment
// of the game. A row cannot put a call before a click, because the three lists run in that fixed
// order.
struct Screen {
  const char* name;
  const char* scene;
  std::vector<const char*> clicks;      // buttons pressed on the way
  std::vector<const char*> calls = {};  // operations sent to the level's rig, then
  std::vector<const char*> shown = {};  // objects a level's script shows, at last
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Screen. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

// Names become test name suffixes, so they must be unique and hold only letters, digits or
// underscores. Each test loads its scene anew, so a menu row spells out the whole path from the
// first screen: Swords needs four clicks, the first three being those of Missions.
const Screen kScreens[] = {
    {"Fighters", "menu", {}},
    {"Play", "menu", {"/CharacterCanvas/GoOn"}},
    {"Modes", "menu", {"/CharacterCanvas/GoOn", "/PlayCanvas/Play"}},
    {"Missions", "menu", {"/CharacterCanvas/GoOn", "/PlayCanvas/Play", "/ModeCanvas/Story"}},
    {"Swords",
     "menu",
     {"/CharacterCanvas/GoOn", "/PlayCanvas/Play", "/ModeCanvas/Story", "/LevelCanvas/Level1"}},
    {"Settings", "menu", {"/CharacterCanvas/GoOn", "/PlayCanvas/Settings"}},
    {"Level1", "level1", {}},
    {"Level2", "level2", {}},
    {"Level3", "level3", {}},
    {"Level4", "level4", {}},
    {"Level5", "level5", {}},
    {"Level6", "level6", {}},
    {"Level7", "level7", {}},
    {"Level8", "level8", {}},
    {"Extra", "extra", {}},
    {"Training", "training", {}},
    {"Practise", "practise", {}},
    {"Survival", "survival", {}},
    {"Zombie", "zombie", {}},
    {"ShieldYard", "shield_yard", {}},
    {"Paused", "level1", {}, {"pauseGame"}},
    {"CameraSettings", "level1", {"/LevelRig/UI/PauseButton", "/LevelRig/UI/PausePanel/Camera"}},
    {"NormalView",
     "level1",
     {"/LevelRig/UI/PauseButton", "/LevelRig/UI/PausePanel/Camera",
      "/LevelRig/UI/CameraSettingsPanel/Normal"}},
    {"CameraMode",
     "level1",
     {"/LevelRig/UI/PauseButton", "/LevelRig/UI/PausePanel/Camera", "/LevelRig/UI/CameraSettingsPanel/Mode"}},
    {"Cleared", "level2", {}, {"LevelClear"}},
    {"GameOver", "level5", {}, {"gameOver"}},
    // The mission's message is still up when its verdict's panel comes.
    {"ClearedAfterMessage", "level1", {}, {"messagepanel", "LevelClear"}},
    {"GameOverAfterMessage", "survival", {}, {"messagepanel", "gameOver"}},
    // The student comes in while the hint to bring her is still up.
    {"EscortArrival", "level5", {}, {"messagepanel"}, {"/Hints/WaitHint"}},
};

class LayoutCheck : public ::testing::TestWithParam<Screen>, public test::GameWorld {
 protected:
  LayoutCheck() : GameWorld(test::shippedConfig()) {}
  void SetUp() override {
    // The test looks scenes up by name, which needs the build list in place first.
    world->scenes().loadBuildList(test::shippedContent());
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    font = loadUiFont();
    // With no render backend to prepare the atlas, it has to be built here, after the font is
    // loaded and before the first NewFrame.
    ImGui::GetIO().Fonts->Build();
    painter.setFont(font);
    hud.setFont(font);
    controls.setFont(font);
  }
  // The context owns its font atlas, so nothing may draw with those fonts after this.
  void TearDown() override { ImGui::DestroyContext(); }

  // Lays out the current state once for a window of w by h pixels and returns the faults as text,
  // empty when the layout holds. The frame is fitted and the index refreshed first because the
  // controls and all the drawing below take both.
  std::vector<std::string> faultsAt(int w, int h) {
    ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    frame.fit(w, h);
    index.refresh(*world);
    controls.refresh(*world, index, frame);
    hud.update(*world, 1.0f / 60.0f);
    LayoutReport report;
    report.clear(Vec2{static_cast<float>(w), static_cast<float>(h)});
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    // The order of these three draws matters: the report takes later boxes as lying on top of
    // earlier ones, so the UI tree has to come last to cover labels and controls.
    hud.drawWorldLabels(index, renderer, dl, frame, &report);
    controls.draw(dl, {}, frame, &report);
    painter.draw(*world, index, dl, frame, &report);
    // The frame is ended without Render, since only the boxes noted in the report are wanted.
    ImGui::EndFrame();
    return report.faults();
  }

  ImFont* font = nullptr;
  SceneIndex index;
  UiPainter painter;
  HudOverlay hud;
  TouchControls controls;
  GlRenderer renderer;  // never given a context: only projects, here nothing
  ReferenceFrame frame;
};

TEST_P(LayoutCheck, NoTextOverOtherBoxesAndNothingOutsideTheWindow) {
  const Screen& screen = GetParam();
  const int build = world->scenes().buildIndexOf(screen.scene);
  ASSERT_GE(build, 0) << screen.scene;
  ASSERT_TRUE(world->scenes().loadScene(build));
  EXPECT_EQ(world->log().errorCount(), 0u) << "the scene loads cleanly";
  // Past the level's opening fade.
  for (int i = 0; i < 40; ++i) world->step(1.0f / 60.0f);
  // A path that finds nothing or a click that is refused stops the test, so a wrong screen is
  // never measured in place of the one named. The three steps let the next panel come up before
  // its own button is looked for.
  for (const char* path : screen.clicks) {
    SceneObject* o = world->find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->getComponent<Button>()->click()) << path;
    for (int i = 0; i < 3; ++i) world->step(1.0f / 60.0f);
  }
  for (const char* call : screen.calls) {
    SceneObject* rig = world->find("/LevelRig");
    ASSERT_NE(rig, nullptr);
    // Any result but 1 ends the test, so a call that nobody answers cannot pass for a screen
    // reached.
    ASSERT_EQ(world->sendMessage(*rig, call), 1) << call;
    world->step(1.0f / 60.0f);
  }
  for (const char* path : screen.shown) {
    SceneObject* o = world->find(path);
    ASSERT_NE(o, nullptr) << path;
    // Switched on directly instead of playing the level to that point. In EscortArrival this comes
    // after messagepanel, so both are up together.
    o->setActive(true);
    world->step(1.0f / 60.0f);
  }
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{1920, 1080}, std::pair{1024, 768},
                      std::pair{540, 960}}) {
    // ADD_FAILURE does not stop the test, so one run lists the faults of every size.
    for (const std::string& f : faultsAt(w, h)) ADD_FAILURE() << w << "x" << h << " " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutCheck, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           // Without this the tests would be numbered by their place in the table,
                           // and a new row in the middle would rename those after it.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace sf
#endif  // SF_WINDOW_TESTS
