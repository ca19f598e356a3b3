// The UI tree as the window lays it out and presses it: reference pixels
// scaled to the window, y up from the parent's centre, children relative to
// their parents, panels on top keeping presses from what lies beneath.
// Built only with the window (SF_WINDOW).
#ifdef SF_WINDOW_TESTS
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <utility>
#include <vector>

#include "app/window/LayoutReport.h"
#include "app/window/Pointer.h"
#include "app/window/SceneIndex.h"
#include "app/window/UiPainter.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf {
namespace {

class UiPainterTest : public test::GameTest {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    // No imgui.ini: the tests run side by side and would read each other's half-written file.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(1920, 1080);  // 1.5 times the reference size
    ImGui::GetIO().Fonts->Build();
    frame.fit(1920, 1080);

    SceneObject& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>();
    play = &button(canvas, "Play", {0, 100}, {200, 60});
    locked = &button(canvas, "Locked", {-300, 0}, {200, 60});
    locked->interactable = false;
    SceneObject& group = world->createObject("Group", &canvas);
    Image& groupRect = group.addComponent<Image>();
    groupRect.anchoredPosition = {300, -200};
    groupRect.size = {400, 200};
    groupRect.color = Color{0.0f};  // invisible: only places its children
    inner = &button(group, "Inner", {50, 0}, {100, 50});
    SceneObject& sliderObj = world->createObject("Volume", &canvas);
    slider = &sliderObj.addComponent<Slider>();
    slider->anchoredPosition = {0, -300};
    slider->size = {400, 40};
    SceneObject& toggleObj = world->createObject("Sound", &canvas);
    toggle = &toggleObj.addComponent<Toggle>();
    toggle->anchoredPosition = {400, 300};
    toggle->size = {200, 40};
    world->step(1.0f / 60.0f);
  }
  void TearDown() override { ImGui::DestroyContext(); }

  Button& button(SceneObject& parent, const char* name, Vec2 at, Vec2 size) {
    SceneObject& o = world->createObject(name, &parent);
    Button& b = o.addComponent<Button>();
    b.anchoredPosition = at;
    b.size = size;
    b.onClick.addListener(o, [this, name](SceneObject*) { clicks += name; });
    return b;
  }
  void draw(LayoutReport* report = nullptr) {
    index.refresh(*world);
    if (report) report->clear(frame.size * frame.scale);
    ImGui::NewFrame();
    painter.draw(*world, index, *ImGui::GetBackgroundDrawList(), frame, report);
    ImGui::EndFrame();
  }
  // A window of another shape.
  void resize(int w, int h) {
    ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    frame.fit(w, h);
  }
  const LayoutReport::Box* box(const LayoutReport& r, const std::string& name) const {
    for (const auto& b : r.boxes) {
      if (b.name == name) return &b;
    }
    return nullptr;
  }
  // A press and release at window pixels, the way the window hands them over.
  void tap(Vec2 down, Vec2 up) {
    draw();
    Pointer p;
    p.active = p.pressed = true;
    p.pos = down;
    p.target = painter.hit(down);
    if (p.target == UiPainter::kNone) return;
    painter.handle(p);
    p.pressed = false;
    p.active = false;
    p.released = true;
    p.pos = up;
    painter.handle(p);
  }
  void tap(Vec2 at) { tap(at, at); }

  SceneIndex index;
  UiPainter painter;
  ReferenceFrame frame;
  Button* play = nullptr;
  Button* locked = nullptr;
  Button* inner = nullptr;
  Slider* slider = nullptr;
  Toggle* toggle = nullptr;
  std::string clicks;
};

TEST_F(UiPainterTest, PressesReachTheControlUnderThePointer) {
  tap({960, 390});  // Play: 100 above the centre, scaled by 1.5
  EXPECT_EQ(clicks, "Play");
  tap({960 + 350 * 1.5f, 540 + 200 * 1.5f});  // Inner: (300 + 50, -200) from the centre
  EXPECT_EQ(clicks, "PlayInner");
  tap({960 + 110 * 1.5f, 390});  // just right of Play, which reaches 100 each side
  tap({960 - 300 * 1.5f, 540});  // Locked is drawn but not interactable
  EXPECT_EQ(clicks, "PlayInner");
  // A press that slides off its button before release is no click.
  tap({960, 390}, {960, 600});
  EXPECT_EQ(clicks, "PlayInner");
}

TEST_F(UiPainterTest, SlidersFollowThePointerAndTogglesFlip) {
  tap({960 + 100 * 1.5f, 540 + 300 * 1.5f});  // three quarters along the slider
  EXPECT_NEAR(slider->value, 0.75f, 0.01f);
  tap({960 + 400 * 1.5f, 540 - 300 * 1.5f});
  EXPECT_TRUE(toggle->isOn);
  tap({960 + 400 * 1.5f, 540 - 300 * 1.5f});
  EXPECT_FALSE(toggle->isOn);
}

TEST_F(UiPainterTest, APanelOnTopKeepsPressesFromControlsBeneath) {
  SceneObject& modal = world->createObject("Modal");
  modal.addComponent<Canvas>().sortOrder = 1;
  Image& cover = modal.addComponent<Image>();
  cover.anchoredPosition = {-320, 0};  // the left half of the screen
  cover.size = {640, 720};
  cover.color = Color{0, 0, 0, 0.8f};
  world->step(1.0f / 60.0f);
  tap({930, 390});  // Play, under the panel
  EXPECT_EQ(clicks, "");
  tap({990, 390});  // Play, right of the panel
  EXPECT_EQ(clicks, "Play");
  modal.setActive(false);
  tap({930, 390});
  EXPECT_EQ(clicks, "PlayPlay");
}

TEST_F(UiPainterTest, AHeldButtonIsReleasedWhereverThePointerLifts) {
  std::string held;
  play->onPress.addListener(play->object(), [&](SceneObject*) { held += "down "; });
  play->onRelease.addListener(play->object(), [&](SceneObject*) { held += "up "; });
  tap({960, 390}, {200, 100});  // lifted far off the button
  EXPECT_EQ(held, "down up ");
  EXPECT_FALSE(play->pressed);
  EXPECT_EQ(clicks, "");
}

TEST_F(UiPainterTest, AButtonHiddenWhileHeldIsReleasedOnce) {
  int ups = 0;
  play->onRelease.addListener(play->object(), [&](SceneObject*) { ++ups; });
  play->press();
  EXPECT_TRUE(play->pressed);
  play->object().setActive(false);
  EXPECT_EQ(ups, 1);
  play->release();
  EXPECT_EQ(ups, 1);
  locked->press();  // not interactable: no press to release
  EXPECT_FALSE(locked->pressed);
}

// Anchors keep a control at its corner and a backdrop over the whole window
// in any shape of window; text never gets smaller than the window allows.
TEST_F(UiPainterTest, AnchorsPinToTheWindowsEdgesAtAnyShape) {
  SceneObject& hud = world->createObject("Hud");
  hud.addComponent<Canvas>();
  Button& pause = world->createObject("Pause", &hud).addComponent<Button>();
  pause.anchorMin = pause.anchorMax = {1.0f, 1.0f};
  pause.anchoredPosition = {-50.0f, -40.0f};
  pause.size = {70.0f, 60.0f};
  Image& dim = world->createObject("Dim", &hud).addComponent<Image>();
  dim.anchorMin = {0.0f, 0.0f};
  dim.anchorMax = {1.0f, 1.0f};
  dim.size = {0.0f, 0.0f};
  dim.color = Color{0, 0, 0, 0.2f};
  Text& note = world->createObject("Note", &hud).addComponent<Text>();
  note.text = "tiny";
  note.fontSize = 8;
  note.size = {200.0f, 40.0f};
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{1920, 1080}}) {
    resize(w, h);
    LayoutReport report;
    draw(&report);
    const LayoutReport::Box* p = box(report, "/Hud/Pause button");
    ASSERT_NE(p, nullptr) << w << "x" << h;
    const float s = frame.scale;
    EXPECT_NEAR(p->max.x, static_cast<float>(w) - 15.0f * s, 1.0f) << w << "x" << h;
    EXPECT_NEAR(p->min.y, 10.0f * s, 1.0f) << w << "x" << h;
    const LayoutReport::Box* d = box(report, "/Hud/Dim backdrop");
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->min.x, 0.0f, 0.5f);
    EXPECT_NEAR(d->max.y, static_cast<float>(h), 0.5f) << "the dimming covers the whole window";
    const LayoutReport::Box* t = box(report, "/Hud/Note");
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->max.y - t->min.y, UiPainter::kMinTextPx - 0.01f) << w << "x" << h;
  }
}

// A row of controls wider than an upright window shrinks into it; controls
// pinned to an edge stay their size.
TEST_F(UiPainterTest, ARowWiderThanTheWindowShrinksToFit) {
  SceneObject& row = world->createObject("Row");
  row.addComponent<Canvas>();
  for (int i = 0; i < 4; ++i) {
    Button& b = world->createObject("B" + std::to_string(i), &row).addComponent<Button>();
    b.anchoredPosition = {-450.0f + 300.0f * static_cast<float>(i), 0.0f};
    b.size = {250.0f, 120.0f};
  }
  resize(720, 1280);
  LayoutReport report;
  draw(&report);
  EXPECT_TRUE(report.faults().empty()) << report.faults().front();
  const LayoutReport::Box* first = box(report, "/Row/B0 button");
  const LayoutReport::Box* last = box(report, "/Row/B3 button");
  ASSERT_TRUE(first && last);
  EXPECT_GE(first->min.x, 0.0f);
  EXPECT_LE(last->max.x, 720.0f);
  EXPECT_LT(first->max.x, box(report, "/Row/B1 button")->min.x) << "still apart";
}

// A label raised to the smallest readable size in a small window keeps each
// word whole: one word stays one line, two words may take two.
TEST_F(UiPainterTest, TextRaisedToTheSmallestSizeKeepsItsWords) {
  SceneObject& card = world->createObject("Card");
  card.addComponent<Canvas>();
  auto label = [&](const char* name, const char* words) {
    Text& t = world->createObject(name, &card).addComponent<Text>();
    t.text = words;
    t.fontSize = 18;
    t.size = {60.0f, 26.0f};
    return &t;
  };
  label("Badge", "NEW");
  label("Caption", "Stamina cost")->anchoredPosition = {0.0f, -100.0f};
  resize(320, 570);  // 18 px come out under 14: raised
  LayoutReport report;
  draw(&report);
  const LayoutReport::Box* badge = box(report, "/Card/Badge");
  const LayoutReport::Box* caption = box(report, "/Card/Caption");
  ASSERT_TRUE(badge && caption);
  const float line = badge->max.y - badge->min.y;
  EXPECT_LT(line, 2.0f * UiPainter::kMinTextPx) << "NEW on one line";
  EXPECT_LT(caption->max.y - caption->min.y, 2.5f * line) << "a line a word at most";
}

// The checks the window makes without pixels.
TEST(LayoutReportTest, FindsTextOverBoxesAndBoxesOutOfTheWindow) {
  LayoutReport r;
  r.clear({1280.0f, 720.0f});
  r.add("timer", {530, 15}, {750, 65}, false);
  r.add("objective", {20, 20}, {560, 60}, true);  // runs under the timer
  r.add("panel", {100, 300}, {500, 400}, false);
  r.add("label", {120, 320}, {300, 350}, true);  // on the panel drawn before it
  r.add("veiled", {120, 500}, {300, 530}, true);
  r.add("veil", {100, 480}, {500, 560}, false, nullptr, true);  // opaque, on top: hides it
  r.add("ghost", {600, 500}, {700, 530}, true);
  r.add("glass", {580, 480}, {900, 560}, false);  // see-through, on top
  r.add("off", {1200, 600}, {1300, 700}, false);
  r.backdrop();  // a modal panel: what follows may cover the HUD
  r.add("modal", {0, 0}, {900, 700}, false);
  const std::vector<std::string> f = r.faults();
  const std::vector<std::string> expected = {"outside: off", "overlap: timer | objective",
                                             "overlap: ghost | glass"};
  EXPECT_EQ(f, expected);
}

// The panel over a point, short of a dimming of the whole window: only
// boxes of the UI tree count, the last drawn first.
TEST_F(UiPainterTest, TheReportNamesThePanelOverAPoint) {
  const SceneObject* panel = &play->object();
  LayoutReport r;
  r.clear({1280.0f, 720.0f});
  r.add("dim", {0, 0}, {1280, 720}, false, panel);
  r.add("hud bar", {600, 340}, {700, 380}, false);
  EXPECT_EQ(r.panelOver({640, 360}), nullptr);
  r.add("frame", {20, 70}, {460, 650}, false, panel);
  r.add("inset", {40, 90}, {440, 300}, false, panel);
  r.add("title", {100, 100}, {300, 140}, true, panel);
  ASSERT_NE(r.panelOver({200, 120}), nullptr);
  EXPECT_EQ(r.panelOver({200, 120})->name, "inset");
  EXPECT_EQ(r.panelOver({200, 400})->name, "frame");
}

}  // namespace
}  // namespace sf
#endif  // SF_WINDOW_TESTS
