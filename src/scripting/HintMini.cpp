#include "scripting/HintMini.h"

#include "level/shooterGameController.h"

namespace sf {

void HintMini::started() { invoke(&HintMini::pause, 2.5f); }

void HintMini::pause() {
  // Gone before its time (the player walked on): nothing on screen to wait for.
  if (!object().activeInHierarchy()) return;
  world().time().timeScale = 0.0f;
}

void HintMini::resume() {
  // The pause menu and the end panels keep time stopped themselves.
  using State = shooterGameController::GameState;
  if (auto* game = world().findObjectOfType<shooterGameController>();
      game && game->currentState != State::isGamePlay)
    return;
  world().time().timeScale = 1.0f;
}

void HintMini::reflect(ClassBuilder<HintMini>& c) {
  c.op("pause", &HintMini::pause).op("resume", &HintMini::resume);
}

}  // namespace sf
