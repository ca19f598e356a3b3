/*
 * Merges touch pointers, the keyboard and a game controller into one movement vector, one look
 * offset and a set of held actions for the world's input, and draws the on-screen controls.
 * refresh decides whether they show and where the stick sits; hit then turns a press into a
 * target, and apply reads the pointers holding such targets. draw shows the stick deflection that
 * the last apply left in stick_. Positions are held in reference pixels, so these calls should
 * share the same ReferenceFrame. Key taps gather in tapped_ between two calls of apply, which
 * empties it.
 */
#include "app/window/TouchControls.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "app/window/LayoutReport.h"
#include "app/window/SceneIndex.h"
#include "app/window/UiLayout.h"
#include "platform/packages/PlayerController.h"
#include "platform/presentation.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

namespace {

// Scales a raw axis to -1..1 and drops small readings: 6000 is about 0.18 and becomes 0, while
// 8000 stays about 0.24. The clamp is for -32768, which would come out just below -1.
float deadZone(Sint16 raw) {
  float v = static_cast<float>(raw) / 32767.0f;
  return std::abs(v) < 0.2f ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

TouchControls::TouchControls() {
  // A button's place in this list is the target number that hit returns and that apply and draw
  // compare with. Offsets run from the bottom right corner with y down, so both are negative. The
  // last field marks the power buttons, which show only as far as the level's count reaches.
  buttons_ = {
      {Input::Attack, "ATK", "J", {-140, -130}, 72, false},
      {Input::Block, "BLK", "K", {-280, -70}, 50, false},
      {Input::Jump, "JMP", "Space", {-80, -270}, 46, false},
      {Input::Roll, "ROLL", "L", {-240, -220}, 46, false},
      {Input::Power1, "1", "1", {-400, -70}, 36, true},
      {Input::Power2, "2", "2", {-400, -160}, 36, true},
      {Input::Power3, "3", "3", {-340, -250}, 36, true},
      {Input::Power4, "4", "4", {-220, -330}, 36, true},
      {Input::Power5, "5", "5", {-120, -380}, 36, true},
  };
}

void TouchControls::refresh(World& world, const SceneIndex& index, const ReferenceFrame& frame) {
  bool playing = index.player() != nullptr;
  if (world.time().timeScale <= 0.0f) playing = false;
  const Presentation& view = world.presentation();
  SceneObject* stick = view.stick.get();
  // The image pointer is looked up again whenever the scene or the stick object changes, before it
  // is used below. A size of -1 matches no window, so the stick is also placed anew when only the
  // object changed.
  if (placedFor_ != index.generation() || stick != stickObject_) {
    stickObject_ = stick;
    stickImage_ = stick ? stick->getComponent<Image>() : nullptr;
    placedIn_ = Vec2{-1.0f};
  }
  if (stickImage_ && !stickImage_->isEnabled()) playing = false;
  visible_ = playing;
  powerButtons_ = view.powerButtons;

  // Visibility and the button count are updated on each call; the placement below runs only after
  // a change of scene, stick or window size.
  if (placedFor_ == index.generation() && placedIn_ == frame.size) return;
  placedFor_ = index.generation();
  placedIn_ = frame.size;
  stickCentre_ = frame.at({0.0f, 1.0f}, kStickFromCorner);
  stickRadius_ = kStickRadius;
  // Our stick sits on the level's own stick picture.
  if (stick && stick->getComponent<RectLayout>()) {
    const UiRect r = rectOf(*stick, frame);
    // Turns a centre measured from the window's middle with y up into one measured from the top
    // left with y down. In a 1920 by 1080 frame, (-780, -380) becomes (180, 920).
    stickCentre_ = Vec2{frame.size.x * 0.5f + r.centre.x, frame.size.y * 0.5f - r.centre.y};
    // The circle fits the picture's shorter side, within limits: 300 by 240 gives a radius of 120.
    stickRadius_ = std::clamp(std::min(r.size.x, r.size.y) * 0.5f, 50.0f, 160.0f);
  }
}

// Buttons are tested before the stick, so they win where the areas overlap, and among buttons the
// first in the list wins. A button accepts presses a little outside its circle: a radius of 50
// reaches 57.5.
int TouchControls::hit(Vec2 windowPos, const ReferenceFrame& frame) const {
  if (!visible_) return -1;
  Vec2 p = frame.toReference(windowPos);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const ActionButton& b = buttons_[i];
    if (shown(b) && glm::length(p - centreOf(b, frame)) <= b.radius * 1.15f) return static_cast<int>(i);
  }
  // Generous, so a thumb need not aim.
  if (glm::length(p - stickCentre_) <= stickRadius_ * 1.6f) return kStick;
  return -1;
}

// Sources add up instead of replacing each other: movement and look are summed and actions are
// or-ed, so a key that is up does not cancel a finger that is down.
void TouchControls::apply(World& world, std::span<const Pointer> pointers, const ReferenceFrame& frame,
                          SDL_GameController* pad, float dt) {
  Input& in = world.input();
  std::array<bool, Input::kActionCount> held{};
  Vec2 move{0.0f};
  Vec2 look{0.0f};
  stick_ = Vec2{0.0f};

  for (const Pointer& p : pointers) {
    if (!p.active && !p.released) continue;
    switch (p.owner) {
      case Pointer::Owner::Stick:
        if (p.active && visible_) {
          Vec2 d = (frame.toReference(p.pos) - stickCentre_) / stickRadius_;
          // Beyond the rim only the direction counts; inside it the deflection stays proportional.
          if (glm::length(d) > 1.0f) d = glm::normalize(d);
          stick_ = d;
          // stick_ keeps y down for drawing, while movement has y up, hence the sign.
          move += Vec2{d.x, -d.y};
        }
        break;
      case Pointer::Owner::Action:
        // A tap that went down and up within this frame still counts once.
        if ((p.active || p.pressed) && visible_ && p.target >= 0 &&
            p.target < static_cast<int>(buttons_.size())) {
          held[buttons_[static_cast<std::size_t>(p.target)].action] = true;
        }
        break;
      case Pointer::Owner::Orbit:
        // Dividing by the scale makes a drag count in reference pixels: 20 window pixels at scale
        // 2 turn by 10.
        look += p.delta / frame.scale;
        break;
      default:
        break;
    }
  }

  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  if (keys) {
    if (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) move.y += 1.0f;
    if (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]) move.y -= 1.0f;
    if (keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) move.x += 1.0f;
    if (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]) move.x -= 1.0f;
    held[Input::Jump] = held[Input::Jump] || keys[SDL_SCANCODE_SPACE];
    held[Input::Attack] = held[Input::Attack] || keys[SDL_SCANCODE_J];
    held[Input::Block] = held[Input::Block] || keys[SDL_SCANCODE_K];
    held[Input::Roll] = held[Input::Roll] || keys[SDL_SCANCODE_L];
    held[Input::Sprint] = held[Input::Sprint] || keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
    held[Input::Pause] = held[Input::Pause] || keys[SDL_SCANCODE_ESCAPE];
    const SDL_Scancode powerKeys[5] = {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4,
                                       SDL_SCANCODE_5};
    // Relies on the five power actions having consecutive values.
    for (int i = 0; i < 5; ++i) held[Input::Power1 + i] = held[Input::Power1 + i] || keys[powerKeys[i]];
  }

  if (pad) {
    move.x += deadZone(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    // SDL reports a stick pushed down as positive, so y is subtracted.
    move.y -= deadZone(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    // A drag gives a distance but a stick gives a rate, so it is multiplied by the frame time:
    // full deflection for 1/60 s adds 10, the same as a drag of 10 reference pixels.
    look.x += deadZone(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX)) * 600.0f * dt;
    look.y += deadZone(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY)) * 600.0f * dt;
    auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    held[Input::Jump] = held[Input::Jump] || button(SDL_CONTROLLER_BUTTON_A);
    held[Input::Attack] = held[Input::Attack] || button(SDL_CONTROLLER_BUTTON_X);
    held[Input::Roll] = held[Input::Roll] || button(SDL_CONTROLLER_BUTTON_B);
    held[Input::Power1] = held[Input::Power1] || button(SDL_CONTROLLER_BUTTON_Y);
    held[Input::Block] = held[Input::Block] || button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    held[Input::Sprint] = held[Input::Sprint] || button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    held[Input::Pause] = held[Input::Pause] || button(SDL_CONTROLLER_BUTTON_START);
    held[Input::Power2] = held[Input::Power2] || button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    held[Input::Power3] = held[Input::Power3] || button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    held[Input::Power4] = held[Input::Power4] || button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    held[Input::Power5] = held[Input::Power5] || button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  }

  // Taps are merged after all the devices and then cleared, so each lasts for exactly one apply.
  for (int a = 0; a < Input::kActionCount; ++a) held[a] = held[a] || tapped_[a];
  tapped_.fill(false);

  // Keeps diagonals and combined devices from exceeding full speed: W and D give (1, 1), which
  // becomes about (0.71, 0.71). Shorter vectors keep their length.
  if (glm::length(move) > 1.0f) move = glm::normalize(move);
  in.move = move;
  // Look is added to what the input already holds, while movement is overwritten.
  in.look += look;
  // Writes the false ones as well, which is how a released action reaches the input.
  for (int a = 0; a < Input::kActionCount; ++a)
    in.set(static_cast<Input::Action>(a), held[static_cast<std::size_t>(a)]);
}

void TouchControls::keyDown(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_J:
      tapped_[Input::Attack] = true;
      break;
    case SDL_SCANCODE_K:
      tapped_[Input::Block] = true;
      break;
    case SDL_SCANCODE_L:
      tapped_[Input::Roll] = true;
      break;
    case SDL_SCANCODE_SPACE:
      tapped_[Input::Jump] = true;
      break;
    case SDL_SCANCODE_ESCAPE:
      tapped_[Input::Pause] = true;
      break;
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_4:
    case SDL_SCANCODE_5:
      // SDL numbers the scancodes 1 to 5 consecutively, so key 3 gives Power1 + 2.
      tapped_[Input::Power1 + (key - SDL_SCANCODE_1)] = true;
      break;
    default:
      break;
  }
}

void TouchControls::draw(ImDrawList& dl, std::span<const Pointer> pointers, const ReferenceFrame& frame,
                         LayoutReport* report) const {
  if (!visible_) return;
  const float s = frame.scale;
  Vec2 base = frame.toWindow(stickCentre_);
  dl.AddCircleFilled(ImVec2(base.x, base.y), stickRadius_ * s, IM_COL32(255, 255, 255, 40), 40);
  dl.AddCircle(ImVec2(base.x, base.y), stickRadius_ * s, IM_COL32(255, 255, 255, 110), 40, 3.0f * s);
  // stick_ is at most 1 long, so the knob's centre stays within the rim.
  Vec2 knob = base + stick_ * stickRadius_ * s;
  dl.AddCircleFilled(ImVec2(knob.x, knob.y), stickRadius_ * 0.42f * s, IM_COL32(255, 255, 255, 150), 32);
  // The square inside the circle: what must stay clear of text.
  const float inner = 0.7f;
  // Half the side of a square inscribed in a circle is about 0.7 of the radius.
  if (report) {
    report->add("touch stick", base - Vec2(stickRadius_ * s * inner), base + Vec2(stickRadius_ * s * inner),
                false);
  }

  ImFont* font = font_ ? font_ : ImGui::GetFont();
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const ActionButton& b = buttons_[i];
    if (!shown(b)) continue;
    bool down = false;
    for (const Pointer& p : pointers) {
      if (p.active && p.owner == Pointer::Owner::Action && p.target == static_cast<int>(i)) down = true;
    }
    Vec2 c = frame.toWindow(centreOf(b, frame));
    ImU32 fill = b.power ? IM_COL32(120, 90, 220, down ? 220 : 120) : IM_COL32(220, 70, 60, down ? 220 : 120);
    dl.AddCircleFilled(ImVec2(c.x, c.y), b.radius * s, fill, 32);
    dl.AddCircle(ImVec2(c.x, c.y), b.radius * s, IM_COL32(255, 255, 255, 160), 32, 2.5f * s);
    // Half the radius, at most 30 before scaling and at least 14 window pixels: radius 72 gives 30
    // and radius 36 gives 18 at scale 1.
    float size = std::max(std::min(b.radius * 0.5f, 30.0f) * s, 14.0f);
    ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, b.label);
    const bool keyShown = !b.power;  // a power button's label is its key
    // Moves the label up to leave room for the key name under it.
    const float lift = keyShown ? ts.y * 0.22f : 0.0f;
    dl.AddText(font, size, ImVec2(c.x - ts.x * 0.5f, c.y - ts.y * 0.5f - lift), IM_COL32(255, 255, 255, 230),
               b.label);
    if (keyShown) {
      const float keySize = std::max(size * 0.55f, 12.0f);
      ImVec2 ks = font->CalcTextSizeA(keySize, FLT_MAX, 0.0f, b.key);
      dl.AddText(font, keySize, ImVec2(c.x - ks.x * 0.5f, c.y + ts.y * 0.5f - lift),
                 IM_COL32(255, 255, 255, 170), b.key);
    }
    if (report) {
      const float r = b.radius * s * inner;
      report->add(std::string("touch button ") + b.label, c - Vec2(r), c + Vec2(r), false);
    }
  }
}

}  // namespace sf
