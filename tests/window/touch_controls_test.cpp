// The on-screen stick and buttons: several fingers at once, hidden (and
// letting go) while a panel has stopped time, taps shorter than a frame.
// Built only with the window (SF_WINDOW).
#ifdef SF_WINDOW_TESTS
#include <gtest/gtest.h>

#include <array>

#include "app/window/Pointer.h"
#include "app/window/SceneIndex.h"
#include "app/window/TouchControls.h"
#include "platform/packages/PlayerController.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf {
namespace {

class TouchControlsTest : public test::GameTest {
 protected:
  void SetUp() override {
    world->createObject("Player").addComponent<PlayerController>();
    world->step(1.0f / 60.0f);
    frame.fit(1280, 720);
    refresh();  // the window refreshes before it hands out new fingers
  }
  // A finger put down where the window would, owned by what it landed on.
  Pointer& touch(std::size_t slot, Vec2 at) {
    Pointer& p = fingers[slot];
    p = Pointer{};
    p.id = static_cast<std::int64_t>(slot);
    p.active = p.pressed = true;
    p.pos = at;
    int hit = controls.hit(at, frame);
    p.owner = hit == TouchControls::kStick ? Pointer::Owner::Stick
              : hit >= 0                   ? Pointer::Owner::Action
                                           : Pointer::Owner::Orbit;
    p.target = hit;
    return p;
  }
  void refresh() {
    index.refresh(*world);
    controls.refresh(*world, index, frame);
  }
  void frameWith(float dt = 1.0f / 60.0f) {
    refresh();
    controls.apply(*world, fingers, frame, nullptr, dt);
  }

  SceneIndex index;
  TouchControls controls;
  ReferenceFrame frame;
  std::array<Pointer, 4> fingers{};
};

TEST_F(TouchControlsTest, StickAndAttackHeldAtOnceWhileAThirdFingerOrbits) {
  ASSERT_TRUE(controls.visible());
  touch(0, {180 + 50, 560});  // half way right on the stick
  touch(1, {1140, 590});      // attack
  Pointer& orbit = touch(2, {640, 200});
  orbit.delta = {30, -10};
  frameWith();
  const Input& in = world->input();
  EXPECT_NEAR(in.move.x, 0.5f, 1e-3f);
  EXPECT_NEAR(in.move.y, 0.0f, 1e-3f);
  EXPECT_TRUE(in.held[Input::Attack]);
  EXPECT_TRUE(in.pressed[Input::Attack]);
  EXPECT_FALSE(in.held[Input::Block]);
  EXPECT_FLOAT_EQ(in.look.x, 30.0f);
  EXPECT_FLOAT_EQ(in.look.y, -10.0f);

  // Pushed up past the rim: full forward, no more.
  fingers[0].pos = {180, 560 - 300};
  frameWith();
  EXPECT_NEAR(in.move.y, 1.0f, 1e-3f);
  EXPECT_NEAR(in.move.x, 0.0f, 1e-3f);
}

TEST_F(TouchControlsTest, StoppedTimeHidesTheControlsAndReleasesThem) {
  touch(0, {180, 560 - 50});
  touch(1, {1140, 590});
  frameWith();
  ASSERT_TRUE(world->input().held[Input::Attack]);
  world->time().timeScale = 0.0f;  // a pause or end panel is up
  frameWith();
  EXPECT_FALSE(controls.visible());
  EXPECT_FALSE(world->input().held[Input::Attack]);
  EXPECT_TRUE(world->input().released[Input::Attack]);
  EXPECT_EQ(world->input().move, Vec2(0.0f));
  EXPECT_EQ(controls.hit({1140, 590}, frame), -1);
}

TEST_F(TouchControlsTest, TapsShorterThanAFrameStillPressOnce) {
  // A finger down and up between two frames.
  Pointer& tap = touch(1, {1140, 590});
  tap.active = false;
  tap.released = true;
  frameWith();
  EXPECT_TRUE(world->input().pressed[Input::Attack]);
  fingers[1] = Pointer{};
  frameWith();
  EXPECT_FALSE(world->input().held[Input::Attack]);
  EXPECT_TRUE(world->input().released[Input::Attack]);

  // A key that went down and up before the frame read the keyboard.
  world->input().endFrame();
  controls.keyDown(SDL_SCANCODE_K);
  frameWith();
  EXPECT_TRUE(world->input().pressed[Input::Block]);
  frameWith();
  EXPECT_FALSE(world->input().held[Input::Block]);

  // Esc too: the game pauses on the press.
  world->input().endFrame();
  controls.keyDown(SDL_SCANCODE_ESCAPE);
  frameWith();
  EXPECT_TRUE(world->input().pressed[Input::Pause]);
}

// Held upright, the stick keeps to the bottom left corner and the attack
// button to the bottom right, whatever the window's shape.
TEST_F(TouchControlsTest, ControlsKeepToTheCornersOfAnUprightWindow) {
  frame.fit(720, 1280);
  refresh();
  const float s = frame.scale;
  EXPECT_EQ(controls.hit(Vec2{180.0f, 1280.0f / s - 160.0f} * s, frame), TouchControls::kStick);
  const int attack = controls.hit(Vec2{720.0f / s - 140.0f, 1280.0f / s - 130.0f} * s, frame);
  ASSERT_GE(attack, 0);
  touch(0, Vec2{720.0f / s - 140.0f, 1280.0f / s - 130.0f} * s);
  frameWith();
  EXPECT_TRUE(world->input().held[Input::Attack]);
  EXPECT_EQ(controls.hit({360.0f, 640.0f}, frame), -1) << "the middle of the window is free to orbit";
}

}  // namespace
}  // namespace sf
#endif  // SF_WINDOW_TESTS
