#include "platform/browser_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// Under node (the headless runner) there is no window and no page hooks.
// The JavaScript is left as it is written.
// clang-format off
EM_JS(void, sf_page_open_link, (const char* url), {
  if (typeof window !== "undefined") window.open(UTF8ToString(url), "_blank", "noopener");
});
EM_JS(void, sf_page_profile_committed, (), {
  if (Module.sfProfileCommitted) Module.sfProfileCommitted();
});

EM_JS(void, sf_page_started, (void* app), { Module.sfApp = app; });
EM_JS(void, sf_page_first_frame, (), { Module.sfFirstFrame = performance.now(); });
EM_JS(void, sf_page_cannot_start, (), { if (Module.sfCannotStart) Module.sfCannotStart(); });
// clang-format on

namespace sf::page {
void openLink(const char* url) { sf_page_open_link(url); }
void profileCommitted() { sf_page_profile_committed(); }
void started(void* app) { sf_page_started(app); }
void firstFrame() { sf_page_first_frame(); }
void cannotStart() { sf_page_cannot_start(); }
}  // namespace sf::page

#else

namespace sf::page {
void openLink(const char*) {}
void profileCommitted() {}
void started(void*) {}
void firstFrame() {}
void cannotStart() {}
}  // namespace sf::page

#endif
