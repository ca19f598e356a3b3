#include "app/window/HudOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/runner/session_recorder.h"
#include "app/window/GlRenderer.h"
#include "level/shooterGameController.h"
#include "platform/packages/AdService.h"
#include "platform/packages/Character.h"
#include "platform/packages/FloatingText.h"
#include "platform/packages/MarkerManager.h"
#include "platform/packages/PlayerController.h"
#include "platform/world.h"

namespace sf {

namespace {

constexpr float kPulseSeconds = 0.3f;

ImU32 rgba(const Color& c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, std::clamp(c.w * alpha, 0.0f, 1.0f)));
}

ImVec2 iv(Vec2 v) { return ImVec2(v.x, v.y); }

// A labelled bar in reference units; k is the filled share 0..1.
void drawBar(ImDrawList& dl, ImFont* font, const ReferenceFrame& frame, Vec2 at, Vec2 size, float k,
             ImU32 fill, const char* label) {
  const float s = frame.scale;
  Vec2 a = frame.toWindow(at), b = frame.toWindow(at + size);
  dl.AddRectFilled(iv(a), iv(b), IM_COL32(20, 20, 28, 200), 4 * s);
  if (k > 0.0f) dl.AddRectFilled(iv(a), ImVec2(a.x + (b.x - a.x) * k, b.y), fill, 4 * s);
  dl.AddRect(iv(a), iv(b), IM_COL32(0, 0, 0, 200), 4 * s, 0, 1.5f * s);
  float textSize = 16.0f * s;
  ImVec2 ts = font->CalcTextSizeA(textSize, FLT_MAX, 0.0f, label);
  dl.AddText(font, textSize, ImVec2(a.x + 6 * s, (a.y + b.y - ts.y) * 0.5f), IM_COL32(255, 255, 255, 230),
             label);
}

// The player's health and stamina, in play only: a new player needs to see
// the guards' hits add up before the death comes.
void drawPlayerBars(World& world, ImDrawList& dl, ImFont* font, const ReferenceFrame& frame) {
  auto* game = world.findObjectOfType<shooterGameController>();
  if (!game || game->currentState != shooterGameController::GameState::isGamePlay) return;
  auto* pc = world.findObjectOfType<PlayerController>();
  if (!pc) return;
  auto* ch = pc->object().getComponent<Character>();
  if (!ch) return;
  float health = ch->maxHealth > 0.0f ? std::clamp(ch->currentHealth / ch->maxHealth, 0.0f, 1.0f) : 0.0f;
  float stamina = ch->maxStamina > 0.0f ? std::clamp(ch->currentStamina / ch->maxStamina, 0.0f, 1.0f) : 0.0f;
  ImU32 red = health > 0.3f ? IM_COL32(200, 50, 50, 235) : IM_COL32(255, 40, 40, 255);
  drawBar(dl, font, frame, Vec2{440, 680}, Vec2{400, 22}, health, red, "Health");
  drawBar(dl, font, frame, Vec2{440, 705}, Vec2{400, 10}, stamina, IM_COL32(70, 170, 230, 220), "");
}

}  // namespace

float HudOverlay::update(World& world, float dt) {
  int count = world.device().vibrationCount();
  if (vibrations_ >= 0 && count > vibrations_) pulse_ = kPulseSeconds;
  vibrations_ = count;
  pulse_ = std::max(0.0f, pulse_ - dt);
  return pulse_ / kPulseSeconds;
}

bool HudOverlay::hit(Vec2 p) const {
  return adShowing_ && p.x >= closeMin_.x && p.x <= closeMax_.x && p.y >= closeMin_.y && p.y <= closeMax_.y;
}

void HudOverlay::handle(World& world, Pointer& p, SessionRecorder* recorder) {
  if (!p.released || !hit(p.pos)) return;
  if (auto* ad = world.findObjectOfType<AdService>(); ad && ad->showing) {
    if (recorder) recorder->cancelAd();
    ad->cancelAd();
  }
}

void HudOverlay::drawWorldLabels(World& world, const GlRenderer& renderer, ImDrawList& dl,
                                 const ReferenceFrame& frame) {
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const float s = frame.scale;

  drawPlayerBars(world, dl, font, frame);

  if (auto* markers = world.findObjectOfType<MarkerManager>()) {
    for (const auto& m : markers->markers()) {
      SceneObject* target = m.target.get();
      if (!target || !target->activeInHierarchy()) continue;
      // A fallen target is done with: its marker would float over the body.
      if (auto* ch = target->getComponent<Character>(); ch && ch->isDead) continue;
      Vec2 at;
      if (!renderer.worldToScreen(target->transform().position() + Vec3{0, markers->heightOffset, 0}, at))
        continue;
      float r = 12.0f * s;
      dl.AddTriangleFilled(ImVec2(at.x - r, at.y - r * 1.6f), ImVec2(at.x + r, at.y - r * 1.6f),
                           ImVec2(at.x, at.y), rgba(markers->color));
      dl.AddTriangle(ImVec2(at.x - r, at.y - r * 1.6f), ImVec2(at.x + r, at.y - r * 1.6f), ImVec2(at.x, at.y),
                     IM_COL32(0, 0, 0, 160), 1.5f * s);
    }
  }

  if (auto* popups = FloatingText::instance(world)) {
    for (const auto& p : popups->popups()) {
      if (!p.live || p.text.empty()) continue;
      Vec2 at;
      if (!renderer.worldToScreen(p.position, at)) continue;
      float fade = p.lifetime > 0.0f ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
      float size = std::max(p.size, 6.0f) * s;
      ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, p.text.c_str());
      ImVec2 pos(at.x - ts.x * 0.5f, at.y - ts.y * 0.5f);
      dl.AddText(font, size, ImVec2(pos.x + 2 * s, pos.y + 2 * s),
                 IM_COL32(0, 0, 0, static_cast<int>(160 * fade)), p.text.c_str());
      dl.AddText(font, size, pos, rgba(p.color, fade), p.text.c_str());
    }
  }
}

void HudOverlay::drawTop(World& world, ImDrawList& dl, const ReferenceFrame& frame) {
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const float s = frame.scale;
  if (pulse_ > 0.0f) {
    ImVec2 size = ImGui::GetIO().DisplaySize;
    float k = pulse_ / kPulseSeconds;
    float edge = 40.0f * s;
    ImU32 outer = rgba(Color{1.0f, 0.15f, 0.1f, 0.55f * k});
    ImU32 inner = rgba(Color{1.0f, 0.15f, 0.1f, 0.0f});
    dl.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(size.x, edge), outer, outer, inner, inner);
    dl.AddRectFilledMultiColor(ImVec2(0, size.y - edge), size, inner, inner, outer, outer);
    dl.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(edge, size.y), outer, inner, inner, outer);
    dl.AddRectFilledMultiColor(ImVec2(size.x - edge, 0), size, inner, outer, outer, inner);
  }

  auto* ad = world.findObjectOfType<AdService>();
  adShowing_ = ad && ad->showing;
  if (adShowing_) {
    Vec2 c = frame.toWindow(Vec2{ReferenceFrame::kWidth * 0.5f, ReferenceFrame::kHeight * 0.5f});
    ImVec2 ts;
    // The scene's own ad panel, when it has one, shows beneath the countdown.
    if (!ad->panel) {
      ImVec2 size = ImGui::GetIO().DisplaySize;
      dl.AddRectFilled(ImVec2(0, 0), size, IM_COL32(10, 10, 20, 235));
      const char* title = "Rewarded ad";
      float big = 56.0f * s;
      ts = font->CalcTextSizeA(big, FLT_MAX, 0.0f, title);
      dl.AddText(font, big, ImVec2(c.x - ts.x * 0.5f, c.y - 90.0f * s), IM_COL32(255, 255, 255, 255), title);
    }
    char line[64];
    int left = static_cast<int>(std::ceil(std::max(0.0f, ad->watchSeconds - ad->watched)));
    std::snprintf(line, sizeof line, "Reward in %d s", left);
    ts = font->CalcTextSizeA(36.0f * s, FLT_MAX, 0.0f, line);
    dl.AddText(font, 36.0f * s, ImVec2(c.x - ts.x * 0.5f, c.y + 20.0f * s), IM_COL32(255, 220, 90, 255),
               line);
    float k = ad->watchSeconds > 0.0f ? std::clamp(ad->watched / ad->watchSeconds, 0.0f, 1.0f) : 1.0f;
    Vec2 barA = frame.toWindow(Vec2{440, 450}), barB = frame.toWindow(Vec2{840, 470});
    dl.AddRectFilled(iv(barA), iv(barB), IM_COL32(60, 60, 80, 255), 6 * s);
    dl.AddRectFilled(iv(barA), ImVec2(barA.x + (barB.x - barA.x) * k, barB.y), IM_COL32(255, 200, 60, 255),
                     6 * s);
    closeMin_ = frame.toWindow(Vec2{1190, 30});
    closeMax_ = frame.toWindow(Vec2{1250, 90});
    dl.AddRectFilled(iv(closeMin_), iv(closeMax_), IM_COL32(200, 60, 60, 255), 10 * s);
    ImVec2 xs = font->CalcTextSizeA(40 * s, FLT_MAX, 0.0f, "X");
    dl.AddText(font, 40 * s,
               ImVec2((closeMin_.x + closeMax_.x - xs.x) * 0.5f, (closeMin_.y + closeMax_.y - xs.y) * 0.5f),
               IM_COL32(255, 255, 255, 255), "X");
  }
}

}  // namespace sf
