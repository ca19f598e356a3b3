#pragma once

#include <string_view>
#include <vector>

#include "platform/figure.h"
#include "platform/math.h"
#include "platform/render.h"

namespace sf {

// The angles of a figure's joints in radians, in the character's space
// (x right, y up, z forward, feet at the origin). Pitches turn a limb
// forward, abductions away from the body, yaws turn toward +x.
struct FigurePose {
  Vec3 offset{0.0f};  // of the pelvis, metres
  Vec3 body{0.0f};    // the whole figure about the pelvis: pitch, yaw, roll
  Vec3 spine{0.0f};   // the chest over the pelvis
  Vec3 head{0.0f};
  Vec3 armL{0.0f}, armR{0.0f};  // shoulder: pitch, abduction, turn toward +x
  float elbowL = 0.0f, elbowR = 0.0f;
  Vec2 wrist{0.0f};             // the blade: tip up, tip toward +x
  Vec3 legL{0.0f}, legR{0.0f};  // hip: pitch, abduction, turn toward +x
  float kneeL = 0.0f, kneeR = 0.0f;
  // 1: the lowest part rests on the floor (standing, crouching, kneeling);
  // 0: the body only never sinks below it (falls, rolls, jumps).
  float ground = 1.0f;
};

FigurePose mix(const FigurePose& a, const FigurePose& b, float w);

// What an animator state shows, worked out once per state from its name.
enum class FigureMotion {
  Idle,
  Walk,
  Run,
  Sprint,
  WindUp,
  Attack,
  Block,
  BlockHit,
  Hurt,
  Recoil,
  Stagger,
  BigHit,
  Death,
  Roll,
  Jump,
  Cast,
  Slam,
  Throw
};
struct FigureClip {
  FigureMotion motion = FigureMotion::Idle;
  int variant = 1;     // the numbered suffix, 1 without one
  bool wound = false;  // an attack straight after its wind-up: it starts drawn back
};
FigureClip classifyState(std::string_view state);

// The pose `clip` shows `seconds` into the state, `k` its normalised time.
FigurePose poseFor(FigureClip clip, float seconds, float k, const FigureLook& look);

// One primitive of a built figure, in the character's space.
struct FigurePart {
  MeshRenderer::Primitive primitive;
  Mat4 model;
  Color color;
};

// The figure's primitives for a pose, and the right hand's grip frame (its
// origin in the palm, +z along the blade), both in the character's space.
// `out` is cleared and reused.
void buildFigure(const FigurePose& pose, const FigureLook& look, Color top, std::vector<FigurePart>& out,
                 Mat4& grip);
// The heights of a part's lowest and highest points.
Vec2 partHeights(const FigurePart& part);

}  // namespace sf
