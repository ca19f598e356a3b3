/*
 * Draws the scene's canvases through ImGui and turns pointer presses on them into button, slider
 * and toggle actions. resolve flattens the object trees into nodes_ and parts_, and does so again
 * only when the scene or the presentation changes. draw walks the nodes in order, parents before
 * children, and drawNode gives each its rectangle and paints its parts. Along the way the areas of
 * controls and panels are gathered in building_, which becomes hits_ at the end of the frame. hit
 * and handle therefore work on the last finished frame, where later entries lie on top.
 */
#include "app/window/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/runner/session_recorder.h"
#include "app/window/DrawColor.h"
#include "app/window/LayoutReport.h"
#include "app/window/SceneIndex.h"
#include "platform/audio.h"
#include "platform/presentation.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

namespace {

Color shade(Color c, float k) { return Color{c.x * k, c.y * k, c.z * k, c.w}; }

// A number of seconds as the timer shows it: m:ss, rounded up.
void clockText(const std::string& seconds, char (&out)[16]) {
  char* end = nullptr;
  const float v = std::strtof(seconds.c_str(), &end);
  // Nothing was parsed, so the text is shown as it stands, cut to the 15 characters that fit.
  if (end == seconds.c_str()) {
    std::snprintf(out, sizeof out, "%s", seconds.c_str());
    return;
  }
  // Rounding up keeps 0:01 on show until the time has run out: 61.2 becomes 62 and prints 1:02.
  // Negative times show 0:00.
  const int s = std::max(0, static_cast<int>(std::ceil(v)));
  std::snprintf(out, sizeof out, "%d:%02d", s / 60, s % 60);
}

}  // namespace

UiPainter::UiPainter() {
  nodes_.reserve(1024);
  parts_.reserve(1024);
  rects_.reserve(1024);
  hits_.reserve(128);
  holds_.reserve(8);
  building_.reserve(128);
}

// Searches from the end, since what was drawn last is on top. An entry with no control, such as a
// panel, ends the search with -2, so that whatever lies beneath it is not reached; kNone means the
// point is over nothing.
int UiPainter::hit(Vec2 p) const {
  for (int i = static_cast<int>(hits_.size()) - 1; i >= 0; --i) {
    const Hit& h = hits_[static_cast<std::size_t>(i)];
    if (p.x >= h.min.x && p.x <= h.max.x && p.y >= h.min.y && p.y <= h.max.y) return h.control ? i : -2;
  }
  return kNone;
}

void UiPainter::handle(Pointer& p, SessionRecorder* recorder) {
  // Runs before the target is checked, so a held button is let go wherever the pointer was lifted.
  // The hold is found by pointer id, which keeps several fingers apart.
  if (p.released) {
    for (std::size_t i = 0; i < holds_.size(); ++i) {
      if (holds_[i].pointer != p.id) continue;
      if (auto* b = static_cast<Button*>(holds_[i].button.get())) {
        // Must come before release(), as it asks whether the button is still pressed.
        if (recorder && b->pressed) recorder->release(b->object());
        b->release();
      }
      holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // The negative results of hit end here: no control was pressed.
  if (p.target < 0 || p.target >= static_cast<int>(hits_.size())) return;
  const Hit& h = hits_[static_cast<std::size_t>(p.target)];
  Component* c = h.control.get();
  if (!c) return;
  // A press and release within the same frame skips the hold and goes straight to the click below.
  if (h.kind == Kind::Button && p.pressed && !p.released) {
    auto* b = static_cast<Button*>(c);
    b->press();
    // The button may decline the press, so a hold is kept only if it took effect.
    if (b->pressed) {
      holds_.push_back({p.id, Ref<Component>(b)});
      if (recorder) recorder->press(b->object());
    }
  }
  if (h.kind == Kind::Slider) {
    auto* s = static_cast<Slider*>(c);
    // The width test keeps the division below from being by zero.
    if (s->interactable && s->isActiveAndEnabled() && h.max.x > h.min.x) {
      // Only x matters, so a drag may leave the track up or down. On a track from 100 to 300, x =
      // 150 gives 0.25, which is 2.5 in a range of 0 to 10.
      float k = std::clamp((p.pos.x - h.min.x) / (h.max.x - h.min.x), 0.0f, 1.0f);
      const float before = s->value;
      const float v = s->minValue + k * (s->maxValue - s->minValue);
      s->setValue(v);
      // Recorded only when the value changed, so a finger resting on the slider adds nothing.
      if (recorder && s->value != before) recorder->slide(s->object(), v);
    }
    return;
  }
  if (!p.released) return;
  // A press counts where it is lifted over the control it started on.
  int now = hit(p.pos);
  // The topmost entry under the pointer must hold the same control, so sliding off it, or a panel
  // that now covers it, cancels the press.
  if (now < 0 || hits_[static_cast<std::size_t>(now)].control.get() != c) return;
  // The world is read before the press: a click may load another scene.
  World& world = c->world();
  bool pressed = false;
  if (h.kind == Kind::Button) {
    pressed = static_cast<Button*>(c)->click();
  } else if (h.kind == Kind::Toggle) {
    auto* t = static_cast<Toggle*>(c);
    pressed = t->interactable && t->isActiveAndEnabled();
    if (pressed) t->setIsOn(!t->isOn);
  }
  if (pressed && recorder) recorder->click(c->object());
  if (pressed && h.sounds) world.audio().play("click", 0.6f, false);
}

// Adds an object and then its children, depth first. A node's index is therefore greater than its
// parent's, which drawNode relies on, and its parts lie together in parts_ from first on, because
// they are added before any child's.
void UiPainter::collect(SceneObject& o, int parent, int canvas, const Presentation& view) {
  const auto self = static_cast<int>(nodes_.size());
  // A negative parent starts a canvas, which is its own canvas node.
  if (parent < 0) canvas = self;
  Node n{&o,
         o.getComponent<RectLayout>(),
         parent,
         canvas,
         static_cast<std::uint32_t>(parts_.size()),
         0,
         false,
         false,
         false,
         0.0f};
  if (parent < 0) {
    n.windowLevel = true;
  } else {
    const Node& p = nodes_[static_cast<std::size_t>(parent)];
    // True where positions are measured against the whole window: directly below a canvas, or
    // further down through objects that have no layout of their own.
    n.windowLevel = p.parent < 0 || (!p.rect && p.windowLevel);
  }
  // Content anchored to the window's horizontal middle is what may be shrunk to fit; it reports
  // its reach to the canvas.
  if (n.rect && n.windowLevel && parent >= 0 && n.rect->anchorMin.x == 0.5f && n.rect->anchorMax.x == 0.5f) {
    n.fits = true;
    float& reach = nodes_[static_cast<std::size_t>(canvas)].halfWidth;
    // Furthest distance from the middle: an offset of 300 with a width of 400 reaches 500.
    reach = std::max(reach, std::abs(n.rect->anchoredPosition.x) + n.rect->size.x * 0.5f);
  }
  for (const auto& comp : o.components()) {
    Component* c = comp.get();
    Part part{Kind::Image, Extra::None, c};
    if (dynamic_cast<Image*>(c)) {
      part.kind = Kind::Image;
    } else if (auto* b = dynamic_cast<Button*>(c)) {
      part.kind = Kind::Button;
      // A button whose own click handler calls buttonClick gets no click sound from handle.
      part.sounds = !b->onClick.hasCall("buttonClick");
      if (b->onClick.hasCall("switchSoundStatus")) part.extra = Extra::SoundState;
      // A part has room for one extra, so a key found here replaces the sound state set above.
      for (const Presentation::KeyedButton& k : view.keyedButtons) {
        if (k.button != b) continue;
        if (k.action == Input::Pause) {
          part.extra = Extra::EscKey;
        } else {
          part.extra = Extra::NumberKey;
          // Power1 gives '1' and Power3 gives '3'.
          part.key[0] = static_cast<char>('1' + (k.action - Input::Power1));
        }
      }
    } else if (dynamic_cast<Slider*>(c)) {
      part.kind = Kind::Slider;
    } else if (dynamic_cast<Toggle*>(c)) {
      part.kind = Kind::Toggle;
    } else if (auto* t = dynamic_cast<Text*>(c)) {
      part.kind = Kind::Text;
      if (view.timer == t) part.extra = Extra::Clock;
    } else {
      continue;
    }
    // An image on the same object as a control is that control's background, and drawNode must not
    // treat it as a panel.
    n.selectable =
        n.selectable || part.kind == Kind::Button || part.kind == Kind::Slider || part.kind == Kind::Toggle;
    parts_.push_back(part);
    ++n.count;
  }
  // Added once its parts are counted and before the children, which read this entry through their
  // parent index.
  nodes_.push_back(n);
  // A child with a canvas of its own is passed -1 and so starts afresh against the whole window.
  for (SceneObject* child : o.children())
    collect(*child, child->getComponent<Canvas>() ? -1 : self, canvas, view);
}

void UiPainter::resolve(const SceneIndex& index, const Presentation& view) {
  // The nodes and parts hold plain pointers into the scene, so they are good only while both
  // generations stay the same.
  if (resolvedFor_ == index.generation() && presentedFor_ == view.generation) return;
  resolvedFor_ = index.generation();
  presentedFor_ = view.generation;
  nodes_.clear();
  parts_.clear();
  for (Canvas* c : index.canvases) collect(c->object(), -1, -1, view);
  // Both lists run parallel to nodes_; drawNode fills them in anew each frame.
  rects_.resize(nodes_.size());
  scales_.resize(nodes_.size());
}

void UiPainter::drawNode(World& world, std::size_t i, ImDrawList& dl, LayoutReport* report) {
  const Node& node = nodes_[i];
  // The parent has a lower index, so its rectangle for this frame is already there.
  const UiRect base = node.parent < 0 ? windowRect(frame_) : rects_[static_cast<std::size_t>(node.parent)];
  // A canvas whose centred content is wider than the window shrinks it to fit.
  // A canvas keeps that factor for its centred content; everything else
  // scales as its parent does, what keeps to an edge not at all.
  float k = 1.0f;
  if (node.parent < 0) {
    // Half the window less a margin of 12: a frame 800 wide leaves 388, so content reaching 500 is
    // scaled by 0.776.
    const float room = frame_.size.x * 0.5f - 12.0f;
    scales_[i] = node.halfWidth > room ? room / node.halfWidth : 1.0f;
  } else {
    if (node.fits) {
      k = scales_[static_cast<std::size_t>(node.canvas)];
    } else if (!node.windowLevel) {
      k = scales_[static_cast<std::size_t>(node.parent)];
    }
    scales_[i] = k;
  }
  const UiRect rect = node.rect ? place(*node.rect, base, k) : base;
  // Stored before the test for inactive objects, because children are visited regardless and read
  // their parent's entry.
  rects_[i] = rect;
  if (!node.object->activeInHierarchy()) return;
  const Vec2 a = topLeftPx(rect, frame_), b = bottomRightPx(rect, frame_);
  const float s = frame_.scale;
  const bool hovered = hover_.x >= a.x && hover_.x <= b.x && hover_.y >= a.y && hover_.y <= b.y;
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  // Text in the box lo..hi.
  // Text raised to the smallest readable size may wrap where it did not,
  // but never inside a word: its box widens to the longest word.
  auto text = [&](const char* begin, const char* end, float size, const Color& color, int align, float alpha,
                  Vec2 lo, Vec2 hi) {
    if (begin == end) return;
    float wrap = std::max(hi.x - lo.x, 1.0f);
    if (size < kMinTextPx) {
      for (const char* w = begin; w < end;) {
        const char* e = w;
        while (e < end && *e != ' ' && *e != '\n') ++e;
        // Words are measured at the raised size, with a pixel to spare so that rounding does not
        // break the longest one.
        wrap = std::max(wrap, font->CalcTextSizeA(kMinTextPx, FLT_MAX, 0.0f, w, e).x + 1.0f);
        w = e + 1;
      }
    }
    size = std::max(size, kMinTextPx);
    ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
    float y = (lo.y + hi.y - ts.y) * 0.5f;
    const float top = y;
    // Starts inside out; if no line has any width it stays so, and nothing is reported.
    float left = hi.x, right = lo.x;
    // Line by line, so that each wrapped line keeps the alignment.
    const float scale = size / font->FontSize;
    const ImU32 col = rgba(color, alpha);
    for (const char* line = begin; line < end;) {
      const char* eol = line;
      while (eol < end && *eol != '\n') ++eol;
      const char* stop = font->CalcWordWrapPositionA(scale, line, eol, wrap);
      if (stop == line) ++stop;  // a word wider than the box still moves on
      // Spaces at a wrap are skipped so that the next line does not start indented; those at the
      // end of this one are left out of its width below, or centred and right-aligned text would
      // sit too far left.
      const char* next = stop;
      while (next < eol && *next == ' ') ++next;
      if (next == eol && eol < end) ++next;  // past the line break
      const char* shown = stop;
      while (shown > line && shown[-1] == ' ') --shown;
      float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line, shown).x;
      // 0 is left, 2 is right, and other values are centred.
      float x = align == 0 ? lo.x : align == 2 ? hi.x - w : (lo.x + hi.x - w) * 0.5f;
      dl.AddText(font, size, ImVec2(x, y), col, line, shown);
      left = std::min(left, x);
      right = std::max(right, x + w);
      y += size;
      line = next;
    }
    if (report && right > left) report->add(node.object->path(), {left, top}, {right, y}, true, node.object);
  };
  auto box = [&](const char* what, bool opaque = false) {
    if (report) report->add(node.object->path() + " " + what, a, b, false, node.object, opaque);
  };
  // The key that presses a control, in its top left or right corner.
  auto keyCap = [&](const char* key, bool left) {
    const float size = std::max(13.0f * s, 12.0f);
    const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, key);
    const float x0 = left ? a.x + 3.0f * s : b.x - ts.x - 8.0f * s;
    const ImVec2 lo(x0, a.y + 3.0f * s), hi(x0 + ts.x + 5.0f * s, a.y + ts.y + 5.0f * s);
    dl.AddRectFilled(lo, hi, IM_COL32(0, 0, 0, 110), 3.0f * s);
    dl.AddText(font, size, ImVec2(lo.x + 2.5f * s, lo.y + 1.0f * s), IM_COL32(255, 255, 255, 200), key);
    if (report) report->add(node.object->path() + " key", {lo.x, lo.y}, {hi.x, hi.y}, true, node.object);
  };

  for (std::uint32_t pi = node.first; pi < node.first + node.count; ++pi) {
    const Part& part = parts_[pi];
    Component* c = part.component;
    // A disabled part is neither drawn nor given an area, so presses go through to what lies
    // below.
    if (!c->isEnabled()) continue;
    switch (part.kind) {
      case Kind::Image: {
        auto* img = static_cast<Image*>(c);
        Vec2 end = b;
        // Fills from the left: 200 pixels at 0.25 draws 50.
        if (img->filled) end.x = a.x + (b.x - a.x) * std::clamp(img->fillAmount, 0.0f, 1.0f);
        if (end.x > a.x) dl.AddRectFilled(iv(a), iv(end), rgba(img->color), 4.0f * s);
        // Panels catch presses, so controls behind a modal panel stay out of reach.
        if (img->color.w > 0.05f && !node.selectable) {
          // The area is the full rectangle even if the image is partly filled, and its empty
          // control is what makes hit answer -2. Nearly transparent images are left out.
          building_.push_back({Ref<Component>(), Kind::Image, a, b});
          const Vec2 px = frame_.size * frame_.scale;
          // A pixel of slack on each side allows for rounding.
          const bool whole = a.x <= 1.0f && a.y <= 1.0f && b.x >= px.x - 1.0f && b.y >= px.y - 1.0f;
          // A dimming of the whole window starts a layer: its panel may cover the HUD.
          if (report && whole && img->color.w >= 0.3f) report->backdrop();
          box(whole ? "backdrop" : "image",
              img->color.w >= 0.95f && (!img->filled || img->fillAmount >= 1.0f));
        }
        break;
      }
      case Kind::Button: {
        auto* btn = static_cast<Button*>(c);
        const bool live = btn->interactable;
        Color baseColor = live ? btn->color : Color{0.35f, 0.35f, 0.37f, btn->color.w};
        // Under the mouse a live button brightens, and darkens while it is the one held down.
        if (live && hovered) baseColor = shade(baseColor, pressedControl_ == c ? 0.8f : 1.25f);
        dl.AddRectFilled(iv(a), iv(b), rgba(baseColor, live ? 1.0f : 0.6f), 8.0f * s);
        dl.AddRect(iv(a), iv(b), rgba(Color{1, 1, 1, (live ? 0.5f : 0.15f) * btn->color.w}), 8.0f * s, 0,
                   1.5f * s);
        box("button");
        Vec2 labelB = b;
        if (part.extra == Extra::SoundState) {
          // The setting's state, as the listener volume carries it.
          const bool on = world.device().listenerVolume() > 0.0f;
          const char* word = on ? "ON" : "OFF";
          const float size = std::max(std::min(rect.size.y * 0.36f, 20.0f) * s, kMinTextPx);
          const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, word);
          const ImVec2 lo(b.x - ts.x - 18.0f * s, (a.y + b.y - ts.y) * 0.5f - 3.0f * s);
          const ImVec2 hi(b.x - 6.0f * s, (a.y + b.y + ts.y) * 0.5f + 3.0f * s);
          dl.AddRectFilled(lo, hi, on ? IM_COL32(60, 170, 80, 255) : IM_COL32(90, 90, 95, 255), 10.0f * s);
          dl.AddText(font, size, ImVec2(lo.x + 6.0f * s, lo.y + 3.0f * s), IM_COL32(255, 255, 255, 255),
                     word);
          // The label is centred in what the badge leaves free.
          labelB.x = lo.x;
        }
        if (!btn->label.empty()) {
          // Labels shrink to fit on one line rather than wrap out of the
          // button, clear of a key shown in a corner.
          float size = std::min(rect.size.y * 0.5f, 30.0f) * s;
          float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, btn->label.c_str()).x;
          // Taken twice, since the label is centred and needs the same gap on both sides.
          const float capRoom =
              part.extra == Extra::EscKey || part.extra == Extra::NumberKey ? 2.0f * 22.0f * s : 0.0f;
          float room = std::max((labelB.x - a.x) * 0.9f - capRoom, 1.0f);
          // A label 240 wide in a room of 180 is drawn at three quarters of its size. If that
          // falls below the readable minimum, text raises it again and may wrap.
          if (width > room && width > 0.0f) size *= room / width;
          text(btn->label.c_str(), btn->label.c_str() + btn->label.size(), size, Color{1, 1, 1, 1}, 1,
               live ? 1.0f : 0.45f, a, labelB);
        }
        if (part.extra == Extra::EscKey) keyCap("Esc", false);
        if (part.extra == Extra::NumberKey) keyCap(part.key, true);
        // Added for a disabled button too, so it still catches presses instead of letting them
        // through.
        building_.push_back({Ref<Component>(c), Kind::Button, a, b, part.sounds});
        break;
      }
      case Kind::Slider: {
        auto* sl = static_cast<Slider*>(c);
        const bool live = sl->interactable;
        float range = sl->maxValue - sl->minValue;
        // With equal limits the knob rests at the left end, which avoids dividing by zero.
        float k01 = range != 0.0f ? std::clamp((sl->value - sl->minValue) / range, 0.0f, 1.0f) : 0.0f;
        float midY = (a.y + b.y) * 0.5f, half = std::max((b.y - a.y) * 0.15f, 2.0f);
        float knobX = a.x + (b.x - a.x) * k01;
        dl.AddRectFilled(ImVec2(a.x, midY - half), ImVec2(b.x, midY + half),
                         rgba(Color{0.2f, 0.2f, 0.25f, 0.9f}), half);
        dl.AddRectFilled(ImVec2(a.x, midY - half), ImVec2(knobX, midY + half),
                         rgba(live ? Color{0.3f, 0.7f, 1.0f, 1.0f} : Color{0.5f, 0.5f, 0.5f, 1.0f}), half);
        // Outlined, so the track and knob read over any scenery, not as a stray dot.
        dl.AddRect(ImVec2(a.x, midY - half), ImVec2(b.x, midY + half),
                   rgba(Color{1, 1, 1, live ? 0.55f : 0.25f}), half, 0, 1.5f * s);
        dl.AddCircleFilled(ImVec2(knobX, midY), (b.y - a.y) * 0.4f,
                           rgba(live ? Color{1, 1, 1, 1} : Color{0.6f, 0.6f, 0.6f, 1}));
        dl.AddCircle(ImVec2(knobX, midY), (b.y - a.y) * 0.4f, rgba(Color{0.1f, 0.12f, 0.18f, 0.9f}), 0,
                     2.0f * s);
        box("slider");
        building_.push_back({Ref<Component>(c), Kind::Slider, a, b});
        break;
      }
      case Kind::Toggle: {
        auto* tg = static_cast<Toggle*>(c);
        const bool live = tg->interactable;
        // The box is a square as high as the rectangle, with the label to its right; the area that
        // takes presses is the whole rectangle.
        float side = b.y - a.y;
        ImVec2 bmin(a.x, a.y), bmax(a.x + side, b.y);
        dl.AddRectFilled(bmin, bmax, rgba(Color{0.15f, 0.15f, 0.2f, 0.9f}), 4.0f * s);
        dl.AddRect(bmin, bmax, rgba(Color{1, 1, 1, live ? 0.8f : 0.3f}), 4.0f * s, 0, 2.0f * s);
        if (tg->isOn) {
          float m = side * 0.22f;
          dl.AddRectFilled(ImVec2(bmin.x + m, bmin.y + m), ImVec2(bmax.x - m, bmax.y - m),
                           rgba(Color{0.3f, 0.85f, 0.4f, live ? 1.0f : 0.5f}), 2.0f * s);
        }
        if (!tg->label.empty()) {
          dl.AddText(font, std::max(side * 0.6f, kMinTextPx), ImVec2(bmax.x + side * 0.3f, a.y + side * 0.2f),
                     rgba(Color{1, 1, 1, live ? 1.0f : 0.5f}), tg->label.c_str());
        }
        box("toggle");
        building_.push_back({Ref<Component>(c), Kind::Toggle, a, b, true});
        break;
      }
      case Kind::Text: {
        auto* t = static_cast<Text*>(c);
        // Sizes below 4 count as 4. k shrinks the text together with its box: 24 at scale 1.5 and
        // k 0.776 comes to about 28 pixels.
        const float size = static_cast<float>(std::max(t->fontSize, 4)) * s * k;
        if (part.extra == Extra::Clock) {
          char clock[16];
          // Formats a copy for display; the component's own text stays in seconds.
          clockText(t->text, clock);
          text(clock, clock + std::strlen(clock), size, t->color, t->alignment, 1.0f, a, b);
        } else {
          text(t->text.c_str(), t->text.c_str() + t->text.size(), size, t->color, t->alignment, 1.0f, a, b);
        }
        break;
      }
    }
  }
}

void UiPainter::draw(World& world, const SceneIndex& index, ImDrawList& dl, const ReferenceFrame& frame,
                     LayoutReport* report) {
  frame_ = frame;
  // Must come before the loop, which indexes rects_ and scales_ by node.
  resolve(index, world.presentation());
  ImVec2 mouse = ImGui::GetIO().MousePos;
  hover_ = Vec2{mouse.x, mouse.y};
  pressedControl_ = nullptr;
  if (ImGui::GetIO().MouseDown[0]) {
    // Looks at the areas of the previous frame, as this frame's are not gathered yet. The result
    // serves only to shade the held button.
    int h = hit(hover_);
    if (h >= 0) pressedControl_ = hits_[static_cast<std::size_t>(h)].control.get();
  }
  building_.clear();
  for (std::size_t i = 0; i < nodes_.size(); ++i) drawNode(world, i, dl, report);
  // Swapping keeps the storage of both lists for reuse; the old areas now in building_ are cleared
  // by the next draw.
  hits_.swap(building_);
}

}  // namespace sf
