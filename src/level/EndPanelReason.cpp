/*
 * Fills the subtitle and detail labels from the mission message when the panel is enabled, then
 * deactivates the listed objects.
 */
#include "level/EndPanelReason.h"

#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sf {

void EndPanelReason::Detail::reflect(ClassBuilder<Detail>& c) {
  c.field("message", &Detail::message).field("text", &Detail::text);
}

void EndPanelReason::reflect(ClassBuilder<EndPanelReason>& c) {
  c.field("message", &EndPanelReason::message)
      .field("subtitle", &EndPanelReason::subtitle)
      .field("detail", &EndPanelReason::detail)
      .field("details", &EndPanelReason::details)
      .field("fallback", &EndPanelReason::fallback)
      .field("hide", &EndPanelReason::hide);
}

void EndPanelReason::enabled() {
  const std::string& said = message ? message->text : fallback;
  // A label that is present but blank also gives way to the fallback.
  const std::string& reason = said.empty() ? fallback : said;
  if (Text* s = subtitle.get()) s->text = reason;
  if (Text* d = detail.get()) {
    // Cleared first, so a reason without an entry shows no old line. Matching is exact, and the
    // last of several equal entries wins.
    d->text.clear();
    for (const Detail& e : details) {
      if (e.message == reason) d->text = e.text;
    }
  }
  for (const Ref<SceneObject>& o : hide) {
    if (SceneObject* h = o.get()) h->setActive(false);
  }
}

}  // namespace sf
