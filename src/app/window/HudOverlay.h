#pragma once

#include <vector>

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
class Character;
class MeleeInput;
class levelController;
struct LayoutReport;

// Screen-space extras over the scene, drawn from the game's state: the
// player's labelled health and stamina, health bars over enemies in a
// fight, the mission's progress (targets left, the stealth alert), floating
// texts, on-screen markers, the hurt flash, the cue of an attack refused for
// want of stamina, and the rewarded-ad countdown with its close button.
class HudOverlay {
 public:
  HudOverlay();
  void setFont(ImFont* font) { font_ = font; }
  // Call once a frame, after the world's step; returns the camera shake
  // 0..1, which only a vibration (so only with the setting on) starts.
  float update(World& world, const SceneIndex& index, float unscaledDt);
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
  // The mission's targets as shown under the timer ("Targets 1/2"), empty
  // in a level without a kill goal; worked out by update().
  const char* targetsLine() const { return targetsLine_; }

 private:
  void drawPlayerBars(const SceneIndex& index, ImDrawList& dl, const ReferenceFrame& frame,
                      LayoutReport* report);
  void drawMission(const SceneIndex& index, ImDrawList& dl, const ReferenceFrame& frame,
                   LayoutReport* report);
  void drawEnemyBars(const SceneIndex& index, const GlRenderer& renderer, ImDrawList& dl,
                     const ReferenceFrame& frame);

  ImFont* font_ = nullptr;
  int vibrations_ = -1;
  float shake_ = 0.0f;
  float hurt_ = 0.0f;
  float tired_ = 0.0f;
  const Character* watched_ = nullptr;  // the player whose health drops flash
  float lastHealth_ = 0.0f;
  const MeleeInput* watchedMelee_ = nullptr;
  int lastRefused_ = 0;
  struct Targets {
    const levelController* level;
    float total;
  };
  std::vector<Targets> targets_;  // the count each mission started with
  char targetsLine_[48] = {};
  bool targetsDone_ = false;
  float alert_ = 0.0f;
  bool adShowing_ = false;
  Vec2 closeMin_{0.0f}, closeMax_{0.0f};
};

}  // namespace sf
