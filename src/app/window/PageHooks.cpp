// The calls the browser's page makes into the running game, with the app
// it was handed (Module.sfApp): web/test/browser.mjs drives and measures the
// game through them. Only the browser build has them.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "app/window/WindowApp.h"

using sf::WindowApp;

extern "C" {

EMSCRIPTEN_KEEPALIVE long sf_frames(WindowApp* app) { return app->framesDrawn(); }

EMSCRIPTEN_KEEPALIVE double sf_work_ms(WindowApp* app) { return 1000.0 * app->workSeconds(); }

EMSCRIPTEN_KEEPALIVE void sf_layout_report(WindowApp* app, const char* file) { app->reportNextFrame(file); }

EMSCRIPTEN_KEEPALIVE int sf_script(WindowApp* app, const char* text) {
  return app->startScript(text) ? 0 : 2;
}

EMSCRIPTEN_KEEPALIVE int sf_script_result(WindowApp* app) { return app->scriptResult(); }

EMSCRIPTEN_KEEPALIVE const char* sf_script_message(WindowApp* app) { return app->scriptMessage().c_str(); }

EMSCRIPTEN_KEEPALIVE const char* sf_player_position(WindowApp* app) { return app->playerPosition().c_str(); }
}
#endif
