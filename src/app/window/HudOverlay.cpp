/*
 * Draws the heads-up layer over the rendered scene through ImGui draw lists. update() runs first
 * in a frame: it counts the flash and shake timers down and keeps a pointer to the world's
 * presentation, which drawWorldLabels() and the mission display read later, so that world must
 * outlive the drawing. World positions become window pixels through the renderer's last draw,
 * while fixed parts are laid out in reference units that ReferenceFrame converts. drawTop() goes
 * over the rest and stores whether an ad shows and where its close box lies, and hit() and
 * handle() test the pointer against that stored box.
 */
#include "app/window/HudOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/runner/session_recorder.h"
#include "app/window/DrawColor.h"
#include "app/window/GlRenderer.h"
#include "app/window/LayoutReport.h"
#include "app/window/SceneIndex.h"
#include "platform/packages/AICharacter.h"
#include "platform/packages/AdService.h"
#include "platform/packages/Character.h"
#include "platform/packages/FloatingText.h"
#include "platform/packages/MarkerManager.h"
#include "platform/packages/PlayerController.h"
#include "platform/presentation.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

namespace {

// In window pixels, applied after scaling, so text that uses it stays readable when a small window
// shrinks the layout.
constexpr float kMinText = 14.0f;
// Half the width of the level's timer box at the top centre.
constexpr float kTimerHalfWidth = 115.0f;

// A bar with its label inside, in reference pixels from the window's top left.
void drawBar(ImDrawList& dl, ImFont* font, const ReferenceFrame& frame, Vec2 at, Vec2 size, float k,
             ImU32 fill, const char* label, ImU32 outline, LayoutReport* report) {
  // `k` is used as it comes, so a value above 1 would run the fill past the frame. At 0 or below
  // no fill is drawn.
  const float s = frame.scale;
  Vec2 a = frame.toWindow(at), b = frame.toWindow(at + size);
  dl.AddRectFilled(iv(a), iv(b), IM_COL32(20, 20, 28, 200), 4 * s);
  if (k > 0.0f) dl.AddRectFilled(iv(a), ImVec2(a.x + (b.x - a.x) * k, b.y), fill, 4 * s);
  dl.AddRect(iv(a), iv(b), outline, 4 * s, 0, 1.5f * s);
  // A bar 20 high gives text of 16 at scale 1. At scale 0.5 that would be 8, so the floor lifts it
  // to 14, taller than the 10 pixel bar, and the centring below lets it overhang evenly.
  const float textSize = std::max((size.y - 4.0f) * s, kMinText);
  ImVec2 ts = font->CalcTextSizeA(textSize, FLT_MAX, 0.0f, label);
  dl.AddText(font, textSize, ImVec2(a.x + 6 * s, (a.y + b.y - ts.y) * 0.5f), IM_COL32(255, 255, 255, 235),
             label);
  if (report) report->add(std::string("hud ") + label, a, b, false);
}

// A line of text centred at `centre` (window pixels).
void centredText(ImDrawList& dl, ImFont* font, float size, Vec2 centre, ImU32 color, const char* text,
                 LayoutReport* report) {
  // Measured at the size it is drawn with and without wrapping, so half the measured box on each
  // side centres it exactly.
  const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
  const ImVec2 at(centre.x - ts.x * 0.5f, centre.y - ts.y * 0.5f);
  dl.AddText(font, size, ImVec2(at.x + 1.5f, at.y + 1.5f), IM_COL32(0, 0, 0, 170), text);
  dl.AddText(font, size, at, color, text);
  if (report) report->add(std::string("hud ") + text, {at.x, at.y}, {at.x + ts.x, at.y + ts.y}, true);
}

}  // namespace

// Returns the strength of the shake, from 1 when a vibration starts down to 0 at rest.
float HudOverlay::update(World& world, float dt) {
  const int count = world.device().vibrationCount();
  // A negative count means none was taken yet: the first reading is just stored, so old vibrations
  // start no shake. A rise from 3 to 5 between two calls starts one shake, not two.
  if (vibrations_ >= 0 && count > vibrations_) shake_ = kShakeSeconds;
  vibrations_ = count;
  shake_ = std::max(0.0f, shake_ - dt);
  hurt_ = std::max(0.0f, hurt_ - dt);
  tired_ = std::max(0.0f, tired_ - dt);

  // Each new cue of the game's starts its flash; a new world starts counting again.
  view_ = &world.presentation();
  // A count that drops, say from 4 to 0 with another world, is taken over without a flash, and the
  // next rise to 1 flashes again. Setting the timer after the countdown above gives the flash its
  // full time on its first frame.
  if (view_->hurt != hurtCues_) {
    if (view_->hurt > hurtCues_) hurt_ = kHurtSeconds;
    hurtCues_ = view_->hurt;
  }
  if (view_->refused != refusedCues_) {
    if (view_->refused > refusedCues_) tired_ = kTiredSeconds;
    refusedCues_ = view_->refused;
  }
  return shake_ / kShakeSeconds;
}

// The corners keep their last values after an ad ends, so the flag must be tested with them.
bool HudOverlay::hit(Vec2 p) const {
  return adShowing_ && p.x >= closeMin_.x && p.x <= closeMax_.x && p.y >= closeMin_.y && p.y <= closeMax_.y;
}

// Acts on release, not on press. The box dates from the last drawTop(), so the ad is looked up
// again here in case it has ended since.
void HudOverlay::handle(const SceneIndex& index, Pointer& p, SessionRecorder* recorder) {
  if (!p.released || !hit(p.pos)) return;
  if (AdService* ad = SceneIndex::active(index.ads); ad && ad->showing) {
    // The recorder is told first, while the ad is still showing; without a recorder the ad is
    // cancelled just the same.
    if (recorder) recorder->cancelAd();
    ad->cancelAd();
  }
}

// Top left: the labelled bars a player watches in a fight.
void HudOverlay::drawPlayerBars(const SceneIndex& index, ImDrawList& dl, const ReferenceFrame& frame,
                                LayoutReport* report) {
  const Character* ch = index.playerCharacter();
  if (!ch) return;
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  // A maximum of zero or less shows an empty bar instead of dividing by it.
  float health = ch->maxHealth > 0.0f ? std::clamp(ch->currentHealth / ch->maxHealth, 0.0f, 1.0f) : 0.0f;
  float stamina = ch->maxStamina > 0.0f ? std::clamp(ch->currentStamina / ch->maxStamina, 0.0f, 1.0f) : 0.0f;
  ImU32 red = health > 0.3f ? IM_COL32(200, 50, 50, 235) : IM_COL32(255, 40, 40, 255);
  // As wide as the room left of the timer at the top centre allows.
  const float width = std::clamp(frame.size.x * 0.5f - kTimerHalfWidth - 40.0f, 160.0f, 340.0f);
  // In a frame 800 wide the bars are 400 - 115 - 40 = 245 long and end at 261, which leaves 24
  // before the timer's edge at 285. Below a width of 630 the minimum of 160 takes over and that
  // gap shrinks.
  drawBar(dl, font, frame, Vec2{16, 14}, Vec2{width, 26}, health, red, "Health", IM_COL32(0, 0, 0, 200),
          report);
  // Refused for want of stamina: the bar blinks red and says why.
  const bool blink = tired_ > 0.0f && std::fmod(tired_, 0.25f) > 0.12f;
  // Each quarter second of the countdown is red while more than 0.12 s of it remains, so the last
  // stretch before zero has the plain outline and the blink ends without a jump.
  drawBar(dl, font, frame, Vec2{16, 44}, Vec2{width, 20}, stamina, IM_COL32(70, 170, 230, 225), "Stamina",
          blink ? IM_COL32(255, 60, 40, 255) : IM_COL32(0, 0, 0, 200), report);
  if (tired_ > 0.0f) {
    const float s = frame.scale;
    // Full strength until the last 0.3 s, then fading: 0.15 s left gives 0.5.
    const float a = std::clamp(tired_ / 0.3f, 0.0f, 1.0f);
    centredText(dl, font, std::max(18.0f * s, kMinText), frame.toWindow(Vec2{16.0f + width * 0.5f, 80.0f}),
                rgba(Color{1.0f, 0.45f, 0.35f, a}), "Too tired to attack", report);
  }
}

// Under the timer: what the mission still asks.
void HudOverlay::drawMission(ImDrawList& dl, const ReferenceFrame& frame, LayoutReport* report) {
  if (!view_) return;
  const Presentation& view = *view_;
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const float s = frame.scale;
  const Vec2 centre = frame.toWindow(frame.at({0.5f, 0.0f}, {0.0f, 90.0f}));
  if (!view.objective.empty()) {
    centredText(dl, font, std::max(24.0f * s, kMinText), centre,
                view.targetsLeft == 0 ? IM_COL32(120, 235, 120, 255) : IM_COL32(255, 225, 120, 255),
                view.objective.c_str(), report);
  }
  if (view.stealth && !view.sightZones.empty()) {
    const float alert = view.alert;
    const Vec2 at = frame.at({0.5f, 0.0f}, {-110.0f, 78.0f});
    // Rising alert takes green out of the colour: 0.85 at 0 is yellow, 0.525 at 0.5 orange, 0.2 at
    // 1 red.
    const ImU32 fill = ImGui::ColorConvertFloat4ToU32(ImVec4(1.0f, 0.85f - 0.65f * alert, 0.2f, 0.95f));
    drawBar(dl, font, frame, at, Vec2{220, 24}, alert, fill, alert > 0.75f ? "Alert!" : "Alert",
            alert > 0.75f ? IM_COL32(255, 60, 40, 255) : IM_COL32(0, 0, 0, 200), report);
  }
}

// Over each enemy in a fight: how much health it has left.
void HudOverlay::drawEnemyBars(const SceneIndex& index, const GlRenderer& renderer, ImDrawList& dl,
                               const ReferenceFrame& frame) {
  const float s = frame.scale;
  for (const SceneIndex::Enemy& e : index.enemies) {
    const Character* ch = e.character;
    // Leaving out a maximum of zero or less also protects the division further down.
    if (ch->isDead || !ch->isActiveAndEnabled() || ch->maxHealth <= 0.0f) continue;
    const bool fighting =
        e.ai && (e.ai->state == AICharacter::State::Chase || e.ai->state == AICharacter::State::Attack ||
                 e.ai->state == AICharacter::State::Recoil || e.ai->state == AICharacter::State::WindUp ||
                 e.ai->state == AICharacter::State::Circle);
    // An enemy at full health that is not fighting shows no bar. A wounded one keeps its bar after
    // it breaks off, and one without an AI counts as not fighting.
    if (!fighting && ch->currentHealth >= ch->maxHealth) continue;
    const Transform& t = ch->transform();
    // The height follows the character's scale: at a vertical scale of 2 the bar floats 4.3 above
    // its origin.
    const Vec3 head = t.position() + Vec3{0.0f, 2.15f * t.lossyScale().y, 0.0f};
    Vec2 at;
    if (!renderer.worldToScreen(head, at)) continue;
    const float k = std::clamp(ch->currentHealth / ch->maxHealth, 0.0f, 1.0f);
    // The size depends on the window's scale and not on distance, so far enemies stay readable.
    // The bar's lower edge rests on the projected point.
    const float w = 62.0f * s, h = 8.0f * s;
    const ImVec2 a(at.x - w * 0.5f, at.y - h), b(at.x + w * 0.5f, at.y);
    dl.AddRectFilled(a, b, IM_COL32(15, 15, 20, 200), 2.0f * s);
    dl.AddRectFilled(a, ImVec2(a.x + w * k, b.y),
                     k > 0.35f ? IM_COL32(220, 60, 50, 240) : IM_COL32(255, 140, 40, 255), 2.0f * s);
    dl.AddRect(a, b, IM_COL32(0, 0, 0, 220), 2.0f * s, 0, 1.2f * s);
  }
}

// Names over things near the camera: what a pickup gives.
void HudOverlay::drawLabels(const SceneIndex& index, const GlRenderer& renderer, ImDrawList& dl,
                            const ReferenceFrame& frame) {
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const Vec3 eye = renderer.eye();
  for (const WorldLabel* l : index.labels) {
    if (l->text.empty() || !l->isActiveAndEnabled()) continue;
    const Vec3 at = l->transform().position() + Vec3{0.0f, l->height, 0.0f};
    const float far = glm::distance(at, eye);
    if (far > l->range) continue;
    Vec2 p;
    if (!renderer.worldToScreen(at, p)) continue;
    // Fades over the last 3 units of the range, so a name does not pop in or out: with a range of
    // 10 it is solid up to 7 away, half faded at 8.5 and gone at 10.
    const float fade = std::clamp((l->range - far) / 3.0f, 0.0f, 1.0f);
    const float size = std::max(l->fontSize * frame.scale, kMinText);
    const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, l->text.c_str());
    const ImVec2 pos(p.x - ts.x * 0.5f, p.y - ts.y);
    dl.AddText(font, size, ImVec2(pos.x + 1.5f, pos.y + 1.5f),
               IM_COL32(0, 0, 0, static_cast<int>(190 * fade)), l->text.c_str());
    dl.AddText(font, size, pos, rgba(Color{l->color.x, l->color.y, l->color.z, l->color.w * fade}),
               l->text.c_str());
  }
}

void HudOverlay::drawWorldLabels(const SceneIndex& index, const GlRenderer& renderer, ImDrawList& dl,
                                 const ReferenceFrame& frame, LayoutReport* report) {
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const float s = frame.scale;

  // Without a presentation yet, the game counts as being played. Markers and popups below do not
  // depend on this and show in either case.
  const bool play = !view_ || view_->playing;
  if (play) drawEnemyBars(index, renderer, dl, frame);
  if (play) drawLabels(index, renderer, dl, frame);

  if (const MarkerManager* markers = SceneIndex::active(index.markers)) {
    for (const auto& m : markers->markers()) {
      SceneObject* target = m.target.get();
      if (!target || !target->activeInHierarchy()) continue;
      // A fallen target is done with: its marker would float over the body.
      if (const Character* ch = index.characterOf(target); ch && ch->isDead) continue;
      Vec2 at;
      if (!renderer.worldToScreen(target->transform().position() + Vec3{0, markers->heightOffset, 0}, at))
        continue;
      at.y -= 14.0f * s;  // above the health bar
      float r = 12.0f * s;
      // Points down, with its tip on the lifted point.
      dl.AddTriangleFilled(ImVec2(at.x - r, at.y - r * 1.6f), ImVec2(at.x + r, at.y - r * 1.6f),
                           ImVec2(at.x, at.y), rgba(markers->color));
      dl.AddTriangle(ImVec2(at.x - r, at.y - r * 1.6f), ImVec2(at.x + r, at.y - r * 1.6f), ImVec2(at.x, at.y),
                     IM_COL32(0, 0, 0, 160), 1.5f * s);
    }
  }

  if (const FloatingText* popups = SceneIndex::active(index.popups)) {
    for (const auto& p : popups->popups()) {
      if (!p.live || p.text.empty()) continue;
      Vec2 at;
      if (!renderer.worldToScreen(p.position, at)) continue;
      // Fades evenly over its life; a lifetime of zero or less stays opaque, which also avoids the
      // division.
      float fade = p.lifetime > 0.0f ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
      // There are two floors, one before scaling and one after: a size of 4 becomes 6, which is 18
      // at scale 3, but at scale 1 is raised again to 14.
      float size = std::max(std::max(p.size, 6.0f) * s, kMinText);
      ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, p.text.c_str());
      ImVec2 pos(at.x - ts.x * 0.5f, at.y - ts.y * 0.5f);
      dl.AddText(font, size, ImVec2(pos.x + 2 * s, pos.y + 2 * s),
                 IM_COL32(0, 0, 0, static_cast<int>(160 * fade)), p.text.c_str());
      dl.AddText(font, size, pos, rgba(p.color, fade), p.text.c_str());
    }
  }

  // Drawn last, so the player's bars and the mission lie over names, markers and popups that reach
  // the same corner.
  if (play) {
    drawPlayerBars(index, dl, frame, report);
    drawMission(dl, frame, report);
  }
}

void HudOverlay::drawTop(const SceneIndex& index, ImDrawList& dl, const ReferenceFrame& frame) {
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const float s = frame.scale;
  const Vec2 window = frame.size * s;
  if (hurt_ > 0.0f) {
    const float k = hurt_ / kHurtSeconds;
    const float edge = 60.0f * s;
    ImU32 outer = rgba(Color{1.0f, 0.1f, 0.08f, 0.6f * k});
    // The same red with no alpha, so the gradient thins out without shifting towards black.
    ImU32 inner = rgba(Color{1.0f, 0.1f, 0.08f, 0.0f});
    // Colours go clockwise from the upper left corner. Each strip has its strong side on the
    // window's edge, and where two strips cross in a corner the red adds up.
    dl.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(window.x, edge), outer, outer, inner, inner);
    dl.AddRectFilledMultiColor(ImVec2(0, window.y - edge), iv(window), inner, inner, outer, outer);
    dl.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(edge, window.y), outer, inner, inner, outer);
    dl.AddRectFilledMultiColor(ImVec2(window.x - edge, 0), iv(window), inner, outer, outer, inner);
  }

  AdService* ad = SceneIndex::active(index.ads);
  // Stored before the early return, so hit() stops answering as soon as a frame is drawn without
  // the ad.
  adShowing_ = ad && ad->showing;
  if (!adShowing_) return;
  const Vec2 c = window * 0.5f;
  ImVec2 ts;
  // The scene's own ad panel, when it has one, shows beneath the countdown.
  if (!ad->panel) {
    dl.AddRectFilled(ImVec2(0, 0), iv(window), IM_COL32(10, 10, 20, 235));
    const char* title = "Rewarded ad";
    float big = 56.0f * s;
    ts = font->CalcTextSizeA(big, FLT_MAX, 0.0f, title);
    dl.AddText(font, big, ImVec2(c.x - ts.x * 0.5f, c.y - 90.0f * s), IM_COL32(255, 255, 255, 255), title);
  }
  char line[64];
  // Rounded up, so 1.8 s left reads 2 and the 0 appears when the full time has been watched.
  int left = static_cast<int>(std::ceil(std::max(0.0f, ad->watchSeconds - ad->watched)));
  std::snprintf(line, sizeof line, "Reward in %d s", left);
  ts = font->CalcTextSizeA(36.0f * s, FLT_MAX, 0.0f, line);
  dl.AddText(font, 36.0f * s, ImVec2(c.x - ts.x * 0.5f, c.y + 20.0f * s), IM_COL32(255, 220, 90, 255), line);
  // An ad with no length counts as fully watched, so its bar is full.
  float k = ad->watchSeconds > 0.0f ? std::clamp(ad->watched / ad->watchSeconds, 0.0f, 1.0f) : 1.0f;
  const Vec2 barA = c + Vec2{-200.0f, 90.0f} * s, barB = c + Vec2{200.0f, 110.0f} * s;
  dl.AddRectFilled(iv(barA), iv(barB), IM_COL32(60, 60, 80, 255), 6 * s);
  dl.AddRectFilled(iv(barA), ImVec2(barA.x + (barB.x - barA.x) * k, barB.y), IM_COL32(255, 200, 60, 255),
                   6 * s);
  // A square of 60 reference units near the top right corner, kept in window pixels because hit()
  // compares pointer positions with it directly.
  closeMin_ = frame.toWindow(frame.at({1.0f, 0.0f}, {-90.0f, 30.0f}));
  closeMax_ = frame.toWindow(frame.at({1.0f, 0.0f}, {-30.0f, 90.0f}));
  dl.AddRectFilled(iv(closeMin_), iv(closeMax_), IM_COL32(200, 60, 60, 255), 10 * s);
  ImVec2 xs = font->CalcTextSizeA(40 * s, FLT_MAX, 0.0f, "X");
  dl.AddText(font, 40 * s,
             ImVec2((closeMin_.x + closeMax_.x - xs.x) * 0.5f, (closeMin_.y + closeMax_.y - xs.y) * 0.5f),
             IM_COL32(255, 255, 255, 255), "X");
}

}  // namespace sf
