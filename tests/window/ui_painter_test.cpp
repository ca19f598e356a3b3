// The UI tree as the window lays it out and presses it: reference pixels
// scaled to the window, y up from the parent's centre, children relative to
// their parents, panels on top keeping presses from what lies beneath.
// Built only with the window (SF_WINDOW).
#ifdef SF_WINDOW_TESTS
#include <gtest/gtest.h>
#include <imgui.h>

#include "app/window/Pointer.h"
#include "app/window/UiPainter.h"
#include "platform/registration.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {
namespace {

class UiPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerPlatformComponents(registry);
    world = std::make_unique<World>(registry, WorldConfig{});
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
  void draw() {
    ImGui::NewFrame();
    painter.draw(*world, *ImGui::GetBackgroundDrawList(), frame);
    ImGui::EndFrame();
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

  Registry registry;
  std::unique_ptr<World> world;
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

}  // namespace
}  // namespace sf
#endif  // SF_WINDOW_TESTS
