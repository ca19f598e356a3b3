#pragma once

#include <cstdint>

#include "app/window/Pointer.h"
#include "app/window/ReferenceFrame.h"
#include "platform/math.h"

struct ImDrawList;
struct ImFont;

namespace sf {

class World;
class GlRenderer;
class SceneIndex;
class SessionRecorder;
struct LayoutReport;
struct Presentation;

// Screen-space extras over the scene, drawn from the game's presentation
// and the characters: the player's labelled health and stamina, health bars
// over enemies in a fight, the mission's progress (targets left, the stealth
// alert), floating texts, on-screen markers, the hurt flash, the cue of an
// attack refused for want of stamina, and the rewarded-ad countdown with its
// close button.
class HudOverlay {
 public:
  void setFont(ImFont* font) { font_ = font; }
  // Call once a frame, after the world's step; returns the camera shake
  // 0..1, which only a vibration (so only with the setting on) starts.
  float update(World& world, float unscaledDt);
  // The ad's close button, if showing and under the point.
  bool hit(Vec2 windowPos) const;
  // A press of the ad's close button; it goes to `recorder` too, when given.
  void handle(const SceneIndex& index, Pointer& p, SessionRecorder* recorder = nullptr);
  // Bars, markers and floating texts: under the UI.
  void drawWorldLabels(const SceneIndex& index, const GlRenderer& renderer, ImDrawList& dl,
                       const ReferenceFrame& frame, LayoutReport* report = nullptr);
  // The hurt flash and the ad panel: over everything.
  void drawTop(const SceneIndex& index, ImDrawList& dl, const ReferenceFrame& frame);

  // Seconds a cue stays up.
  static constexpr float kHurtSeconds = 0.45f;
  static constexpr float kShakeSeconds = 0.3f;
  static constexpr float kTiredSeconds = 1.0f;
  float hurt() const { return hurt_; }
  float tired() const { return tired_; }

 private:
  void drawPlayerBars(const SceneIndex& index, ImDrawList& dl, const ReferenceFrame& frame,
                      LayoutReport* report);
  void drawMission(ImDrawList& dl, const ReferenceFrame& frame, LayoutReport* report);
  void drawLabels(const SceneIndex& index, const GlRenderer& renderer, ImDrawList& dl,
                  const ReferenceFrame& frame);
  void drawEnemyBars(const SceneIndex& index, const GlRenderer& renderer, ImDrawList& dl,
                     const ReferenceFrame& frame);

  ImFont* font_ = nullptr;
  const Presentation* view_ = nullptr;  // the world's, as of update()
  int vibrations_ = -1;
  float shake_ = 0.0f;
  float hurt_ = 0.0f;
  float tired_ = 0.0f;
  std::uint32_t hurtCues_ = 0, refusedCues_ = 0;  // seen so far
  bool adShowing_ = false;
  Vec2 closeMin_{0.0f}, closeMax_{0.0f};
};

}  // namespace sf
