#include "app/window/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "app/runner/session_recorder.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

namespace {

ImU32 rgba(const Color& c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, std::clamp(c.w * alpha, 0.0f, 1.0f)));
}

Color shade(Color c, float k) { return Color{c.x * k, c.y * k, c.z * k, c.w}; }

ImVec2 iv(Vec2 v) { return ImVec2(v.x, v.y); }

}  // namespace

UiPainter::UiPainter() {
  canvases_.reserve(32);
  hits_.reserve(128);
  holds_.reserve(8);
  building_.reserve(128);
}

Vec2 UiPainter::topLeft(const Rect& r) const {
  return frame_.toWindow(Vec2{ReferenceFrame::kWidth * 0.5f + r.cx - r.w * 0.5f,
                              ReferenceFrame::kHeight * 0.5f - r.cy - r.h * 0.5f});
}

Vec2 UiPainter::bottomRight(const Rect& r) const {
  return frame_.toWindow(Vec2{ReferenceFrame::kWidth * 0.5f + r.cx + r.w * 0.5f,
                              ReferenceFrame::kHeight * 0.5f - r.cy + r.h * 0.5f});
}

int UiPainter::hit(Vec2 p) const {
  for (int i = static_cast<int>(hits_.size()) - 1; i >= 0; --i) {
    const Hit& h = hits_[static_cast<std::size_t>(i)];
    if (p.x >= h.min.x && p.x <= h.max.x && p.y >= h.min.y && p.y <= h.max.y) return h.control ? i : -2;
  }
  return kNone;
}

void UiPainter::handle(Pointer& p, SessionRecorder* recorder) {
  if (p.released) {
    for (std::size_t i = 0; i < holds_.size(); ++i) {
      if (holds_[i].pointer != p.id) continue;
      if (auto* b = dynamic_cast<Button*>(holds_[i].button.get())) {
        if (recorder && b->pressed) recorder->release(b->object());
        b->release();
      }
      holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (p.target < 0 || p.target >= static_cast<int>(hits_.size())) return;
  const Hit& h = hits_[static_cast<std::size_t>(p.target)];
  Component* c = h.control.get();
  if (!c) return;
  if (auto* b = dynamic_cast<Button*>(c); b && p.pressed && !p.released) {
    b->press();
    if (b->pressed) {
      holds_.push_back({p.id, Ref<Component>(b)});
      if (recorder) recorder->press(b->object());
    }
  }
  if (auto* s = dynamic_cast<Slider*>(c)) {
    if (s->interactable && s->isActiveAndEnabled() && h.max.x > h.min.x) {
      float k = std::clamp((p.pos.x - h.min.x) / (h.max.x - h.min.x), 0.0f, 1.0f);
      const float before = s->value;
      const float v = s->minValue + k * (s->maxValue - s->minValue);
      s->setValue(v);
      if (recorder && s->value != before) recorder->slide(s->object(), v);
    }
    return;
  }
  if (!p.released) return;
  // A press counts where it is lifted over the control it started on.
  int now = hit(p.pos);
  if (now < 0 || hits_[static_cast<std::size_t>(now)].control.get() != c) return;
  if (auto* b = dynamic_cast<Button*>(c)) {
    if (b->click() && recorder) recorder->click(b->object());
  } else if (auto* t = dynamic_cast<Toggle*>(c)) {
    if (t->interactable && t->isActiveAndEnabled()) {
      t->setIsOn(!t->isOn);
      if (recorder) recorder->click(t->object());
    }
  }
}

void UiPainter::visit(SceneObject& o, Rect parent, ImDrawList& dl) {
  if (!o.activeInHierarchy()) return;
  Rect rect = parent;
  for (const auto& comp : o.components()) {
    if (auto* r = dynamic_cast<RectLayout*>(comp.get())) {
      rect = Rect{parent.cx + r->anchoredPosition.x, parent.cy + r->anchoredPosition.y, r->size.x, r->size.y};
      break;
    }
  }
  const Vec2 a = topLeft(rect), b = bottomRight(rect);
  const float s = frame_.scale;
  const bool hovered = hover_.x >= a.x && hover_.x <= b.x && hover_.y >= a.y && hover_.y <= b.y;
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  auto text = [&](const std::string& str, float size, const Color& color, int align, float alpha) {
    if (str.empty()) return;
    const char* begin = str.c_str();
    const char* end = begin + str.size();
    float wrap = std::max(b.x - a.x, 1.0f);
    ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
    float y = (a.y + b.y - ts.y) * 0.5f;
    // Line by line, so that each wrapped line keeps the alignment.
    const float scale = size / font->FontSize;
    const ImU32 col = rgba(color, alpha);
    for (const char* line = begin; line < end;) {
      const char* eol = line;
      while (eol < end && *eol != '\n') ++eol;
      const char* stop = font->CalcWordWrapPositionA(scale, line, eol, wrap);
      if (stop == line) ++stop;  // a word wider than the box still moves on
      const char* next = stop;
      while (next < eol && *next == ' ') ++next;
      if (next == eol && eol < end) ++next;  // past the line break
      const char* shown = stop;
      while (shown > line && shown[-1] == ' ') --shown;
      float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line, shown).x;
      float x = align == 0 ? a.x : align == 2 ? b.x - w : (a.x + b.x - w) * 0.5f;
      dl.AddText(font, size, ImVec2(x, y), col, line, shown);
      y += size;
      line = next;
    }
  };

  const bool selectable = o.getComponent<Button>() || o.getComponent<Toggle>() || o.getComponent<Slider>();
  for (const auto& comp : o.components()) {
    Component* c = comp.get();
    if (!c->isEnabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c)) {
      Vec2 end = b;
      if (img->filled) end.x = a.x + (b.x - a.x) * std::clamp(img->fillAmount, 0.0f, 1.0f);
      if (end.x > a.x) dl.AddRectFilled(iv(a), iv(end), rgba(img->color), 4.0f * s);
      // Panels catch presses, so controls behind a modal panel stay out of reach.
      if (img->color.w > 0.05f && !selectable) building_.push_back({Ref<Component>(), a, b});
    } else if (auto* btn = dynamic_cast<Button*>(c)) {
      const bool live = btn->interactable;
      Color base = live ? btn->color : Color{0.35f, 0.35f, 0.37f, btn->color.w};
      if (live && hovered) base = shade(base, pressedControl_ == c ? 0.8f : 1.25f);
      dl.AddRectFilled(iv(a), iv(b), rgba(base, live ? 1.0f : 0.6f), 8.0f * s);
      dl.AddRect(iv(a), iv(b), rgba(Color{1, 1, 1, (live ? 0.5f : 0.15f) * btn->color.w}), 8.0f * s, 0,
                 1.5f * s);
      if (!btn->label.empty()) {
        // Labels shrink to fit on one line rather than wrap out of the button.
        float size = std::min(rect.h * 0.5f, 30.0f) * s;
        float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, btn->label.c_str()).x;
        float room = (b.x - a.x) * 0.9f;
        if (width > room && width > 0.0f) size *= room / width;
        text(btn->label, size, Color{1, 1, 1, 1}, 1, live ? 1.0f : 0.45f);
      }
      building_.push_back({Ref<Component>(c), a, b});
    } else if (auto* sl = dynamic_cast<Slider*>(c)) {
      const bool live = sl->interactable;
      float range = sl->maxValue - sl->minValue;
      float k = range != 0.0f ? std::clamp((sl->value - sl->minValue) / range, 0.0f, 1.0f) : 0.0f;
      float midY = (a.y + b.y) * 0.5f, half = std::max((b.y - a.y) * 0.15f, 2.0f);
      float knobX = a.x + (b.x - a.x) * k;
      dl.AddRectFilled(ImVec2(a.x, midY - half), ImVec2(b.x, midY + half),
                       rgba(Color{0.2f, 0.2f, 0.25f, 0.9f}), half);
      dl.AddRectFilled(ImVec2(a.x, midY - half), ImVec2(knobX, midY + half),
                       rgba(live ? Color{0.3f, 0.7f, 1.0f, 1.0f} : Color{0.5f, 0.5f, 0.5f, 1.0f}), half);
      dl.AddCircleFilled(ImVec2(knobX, midY), (b.y - a.y) * 0.4f,
                         rgba(live ? Color{1, 1, 1, 1} : Color{0.6f, 0.6f, 0.6f, 1}));
      building_.push_back({Ref<Component>(c), a, b});
    } else if (auto* tg = dynamic_cast<Toggle*>(c)) {
      const bool live = tg->interactable;
      float box = b.y - a.y;
      ImVec2 bmin(a.x, a.y), bmax(a.x + box, b.y);
      dl.AddRectFilled(bmin, bmax, rgba(Color{0.15f, 0.15f, 0.2f, 0.9f}), 4.0f * s);
      dl.AddRect(bmin, bmax, rgba(Color{1, 1, 1, live ? 0.8f : 0.3f}), 4.0f * s, 0, 2.0f * s);
      if (tg->isOn) {
        float m = box * 0.22f;
        dl.AddRectFilled(ImVec2(bmin.x + m, bmin.y + m), ImVec2(bmax.x - m, bmax.y - m),
                         rgba(Color{0.3f, 0.85f, 0.4f, live ? 1.0f : 0.5f}), 2.0f * s);
      }
      if (!tg->label.empty()) {
        dl.AddText(font, box * 0.6f, ImVec2(bmax.x + box * 0.3f, a.y + box * 0.2f),
                   rgba(Color{1, 1, 1, live ? 1.0f : 0.5f}), tg->label.c_str());
      }
      building_.push_back({Ref<Component>(c), a, b});
    } else if (auto* t = dynamic_cast<Text*>(c)) {
      text(t->text, static_cast<float>(std::max(t->fontSize, 4)) * s, t->color, t->alignment, 1.0f);
    }
  }
  for (SceneObject* child : o.children()) {
    if (child->getComponent<Canvas>()) {
      visit(*child, Rect{0, 0, ReferenceFrame::kWidth, ReferenceFrame::kHeight}, dl);
    } else {
      visit(*child, rect, dl);
    }
  }
}

void UiPainter::draw(World& world, ImDrawList& dl, const ReferenceFrame& frame) {
  frame_ = frame;
  ImVec2 mouse = ImGui::GetIO().MousePos;
  hover_ = Vec2{mouse.x, mouse.y};
  pressedControl_ = nullptr;
  if (ImGui::GetIO().MouseDown[0]) {
    int h = hit(hover_);
    if (h >= 0) pressedControl_ = hits_[static_cast<std::size_t>(h)].control.get();
  }
  canvases_.clear();
  world.findObjectsOfType(canvases_);
  // Only top-level canvases; nested ones draw inside their parent.
  std::erase_if(canvases_, [](Canvas* c) {
    SceneObject* p = c->object().parent();
    return p && p->getComponentInParent<Canvas>();
  });
  // Stable by creation order among equal sort orders, without a buffer.
  for (std::size_t i = 1; i < canvases_.size(); ++i) {
    for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j) {
      std::swap(canvases_[j - 1], canvases_[j]);
    }
  }
  building_.clear();
  for (Canvas* c : canvases_) {
    visit(c->object(), Rect{0, 0, ReferenceFrame::kWidth, ReferenceFrame::kHeight}, dl);
  }
  hits_.swap(building_);
}

}  // namespace sf
