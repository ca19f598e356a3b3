#pragma once

#include "app/window/Pointer.h"
#include "app/window/ReferenceFrame.h"
#include "platform/math.h"

struct ImDrawList;
struct ImFont;

namespace sf {

class World;
class GlRenderer;
class SessionRecorder;

// Screen-space extras over the scene: floating texts, on-screen markers,
// the vibration pulse and the rewarded-ad countdown with its close button.
class HudOverlay {
 public:
  void setFont(ImFont* font) { font_ = font; }
  // Call once a frame; returns the pulse strength 0..1 for the camera.
  float update(World& world, float unscaledDt);
  // The ad's close button, if showing and under the point.
  bool hit(Vec2 windowPos) const;
  void handle(World& world, Pointer& p, SessionRecorder* recorder = nullptr);
  // Markers and floating texts: under the UI.
  void drawWorldLabels(World& world, const GlRenderer& renderer, ImDrawList& dl, const ReferenceFrame& frame);
  // The pulse and the ad panel: over everything.
  void drawTop(World& world, ImDrawList& dl, const ReferenceFrame& frame);

 private:
  ImFont* font_ = nullptr;
  int vibrations_ = -1;
  float pulse_ = 0.0f;
  bool adShowing_ = false;
  Vec2 closeMin_{0.0f}, closeMax_{0.0f};
};

}  // namespace sf
