// The fighters' figures: which pose each animator state shows, and poses a
// player can read (a death that stays down on the ground, cuts that sweep
// in front, a block across the body, nothing sunk into the floor).
// Built only with the window (SF_WINDOW).
#ifdef SF_WINDOW_TESTS
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/window/FigureRig.h"
#include "platform/figure.h"

namespace sf {
namespace {

const FigureLook& guard() { return *Figure::find("guard"); }

struct Built {
  std::vector<FigurePart> parts;
  Mat4 grip{1.0f};
  float lowest = 1e9f, highest = -1e9f;
  Vec3 hand() const { return Vec3(grip[3]); }
  Vec3 tip(float length = 1.1f) const { return Vec3(grip * Vec4(0, 0, length, 1)); }
};

Built build(FigureClip clip, float seconds, float k, const FigureLook& look = guard()) {
  Built b;
  buildFigure(poseFor(clip, seconds, k, look), look, look.top, b.parts, b.grip);
  for (const FigurePart& p : b.parts) {
    const Vec2 h = partHeights(p);
    b.lowest = std::min(b.lowest, h.x);
    b.highest = std::max(b.highest, h.y);
  }
  return b;
}

TEST(FigureRig, StatesOfTheCharacterControllersShowTheirMotion) {
  using M = FigureMotion;
  const struct {
    const char* state;
    M motion;
    int variant;
  } cases[] = {
      {"Idle", M::Idle, 1},
      {"Walk", M::Walk, 1},
      {"Run", M::Run, 1},
      {"Sprint", M::Sprint, 1},
      {"Attack1", M::Attack, 1},
      {"Attack3", M::Attack, 3},
      {"WindUp2", M::WindUp, 2},
      {"Block", M::Block, 1},
      {"Block4", M::BlockHit, 4},
      {"Hurt2", M::Hurt, 2},
      {"recoil1", M::Recoil, 1},
      {"recoil_hard", M::Recoil, 3},
      {"Stagger", M::Stagger, 1},
      {"Big Hit Reaction", M::BigHit, 1},
      {"Death5", M::Death, 5},
      {"Roll", M::Roll, 1},
      {"Jump", M::Jump, 1},
      {"firePower", M::Cast, 1},
      {"snowPower", M::Slam, 1},
      {"shurikenPower", M::Throw, 1},
      {"SomethingElse", M::Idle, 1},
  };
  for (const auto& c : cases) {
    const FigureClip clip = classifyState(c.state);
    EXPECT_EQ(clip.motion, c.motion) << c.state;
    EXPECT_EQ(clip.variant, c.variant) << c.state;
  }
}

// Standing figures reach about 1.8 m; every death falls and stays down.
TEST(FigureRig, EveryDeathFallsAndStaysDown) {
  const Built standing = build({FigureMotion::Idle, 1}, 0.0f, 0.0f);
  EXPECT_GT(standing.highest, 1.6f);
  EXPECT_LT(standing.highest, 2.0f);
  for (int v = 1; v <= 5; ++v) {
    const Built early = build({FigureMotion::Death, v}, 0.05f, 0.03f);
    EXPECT_GT(early.highest, 1.4f) << "Death" << v << " starts on its feet";
    for (float t : {1.5f, 4.0f, 60.0f}) {
      const Built down = build({FigureMotion::Death, v}, t, t / 1.5f);
      EXPECT_LT(down.highest, 0.75f) << "Death" << v << " at " << t << " s";
      EXPECT_LT(down.hand().y, 0.5f) << "Death" << v << " at " << t << " s";
    }
  }
}

// Standing, crouching and kneeling poses rest on the floor, neither floating
// nor sunk; falls, rolls and jumps never go under it.
TEST(FigureRig, PosesStandOnTheGround) {
  const char* states[] = {
      "Idle",   "Walk",   "Run",    "Sprint",    "Attack1",   "Attack2",      "Attack3", "Block",
      "Block1", "Hurt1",  "Hurt4",  "recoil2",   "Stagger",   "Roll",         "Jump",    "Big Hit Reaction",
      "Death1", "Death2", "Death5", "firePower", "snowPower", "shurikenPower"};
  for (const char* s : states) {
    for (const char* look : {"guard", "boss", "zombie", "student"}) {
      for (int i = 0; i <= 20; ++i) {
        const float k = static_cast<float>(i) / 20.0f;
        const FigureClip clip = classifyState(s);
        const Built b = build(clip, k * 1.5f, k, *Figure::find(look));
        EXPECT_GT(b.lowest, -0.001f) << s << " " << look << " at " << k;
        const bool airborne = clip.motion == FigureMotion::Death || clip.motion == FigureMotion::Roll ||
                              (clip.motion == FigureMotion::Jump && k > 0.1f && k < 0.88f);
        if (!airborne) {
          EXPECT_LT(b.lowest, 0.001f) << s << " " << look << " at " << k << " floats";
        }
      }
    }
  }
}

// Each cut sweeps the blade through the space in front of the fighter while
// the state's hit window is open.
TEST(FigureRig, CutsSweepTheBladeInFront) {
  for (int v = 1; v <= 3; ++v) {
    const FigureClip clip{FigureMotion::Attack, v};
    const Built wind = build(clip, 0.14f, 0.2f);
    const Built cut = build(clip, 0.32f, 0.46f);
    EXPECT_GT(glm::length(cut.tip() - wind.tip()), 0.8f) << "Attack" << v;
    EXPECT_GT(cut.tip().z, 0.5f) << "Attack" << v;
    const Built rest = build(clip, 0.7f, 1.0f);
    EXPECT_LT(glm::length(rest.tip() - build({FigureMotion::Idle, 1}, 0.0f, 0.0f).tip()), 0.05f)
        << "Attack" << v << " ends in the stance";
  }
}

// An enemy's wind-up draws the blade back where its cut starts and holds it
// there; the strike after it starts drawn back, without dropping to the
// stance first.
TEST(FigureRig, WindUpHoldsTheCutsStartAndTheStrikeGoesOnFromIt) {
  for (int v = 1; v <= 3; ++v) {
    const Built stance = build({FigureMotion::Idle, 1}, 0.0f, 0.0f);
    const Built early = build({FigureMotion::WindUp, v}, 0.25f, 0.5f);
    const Built late = build({FigureMotion::WindUp, v}, 0.6f, 1.2f);
    const Built drawn = build({FigureMotion::Attack, v}, 0.14f, 0.2f);
    EXPECT_GT(glm::length(early.tip() - stance.tip()), 0.5f) << "WindUp" << v << " reads as a stance";
    EXPECT_LT(glm::length(early.tip() - drawn.tip()), 0.25f) << "WindUp" << v << " is not the cut's start";
    EXPECT_LT(glm::length(late.tip() - early.tip()), 0.3f) << "WindUp" << v << " does not hold";
    FigureClip wound{FigureMotion::Attack, v};
    wound.wound = true;
    EXPECT_LT(glm::length(build(wound, 0.0f, 0.0f).tip() - drawn.tip()), 0.05f) << "Attack" << v;
    EXPECT_GT(glm::length(build({FigureMotion::Attack, v}, 0.0f, 0.0f).tip() - drawn.tip()), 0.5f);
  }
}

TEST(FigureRig, BlockHoldsTheBladeAcrossTheBody) {
  const Built b = build({FigureMotion::Block, 1}, 0.5f, 0.5f);
  const Vec3 dir = glm::normalize(b.tip() - b.hand());
  EXPECT_GT(b.hand().z, 0.2f);
  EXPECT_GT(b.hand().y, 1.2f);
  EXPECT_LT(std::abs(dir.y), 0.5f) << "level";
  EXPECT_LT(std::abs(dir.z), 0.6f) << "across, not at the enemy";
}

TEST(FigureRig, RollTurnsTheBodyOver) {
  const Built mid = build({FigureMotion::Roll, 1}, 0.3f, 0.5f);
  EXPECT_LT(mid.highest, 1.3f) << "tucked";
  const Built end = build({FigureMotion::Roll, 1}, 0.6f, 1.0f);
  EXPECT_GT(end.highest, 1.6f) << "back on its feet";
}

// Looks read apart: the kinds a level mixes differ in their top colour.
TEST(FigureRig, LooksAreDistinct) {
  const auto looks = Figure::all();
  for (std::size_t i = 0; i < looks.size(); ++i) {
    for (std::size_t j = i + 1; j < looks.size(); ++j) {
      const Vec3 a(looks[i].top), b(looks[j].top);
      EXPECT_GT(glm::length(a - b), 0.15f) << looks[i].name << " and " << looks[j].name;
    }
  }
  const Vec3 zombie(Figure::find("zombie")->top), worker(Figure::find("worker")->top);
  EXPECT_GT(glm::length(zombie - worker), 0.3f) << "the worker you spare never looks like a zombie";
}

}  // namespace
}  // namespace sf
#endif
