/*
 * Fills one registry by running three registration lists in turn: platform first, then packages,
 * then the game.
 */
#include "app/runner/registration.h"

#include "game_registration.h"
#include "platform/packages/registration.h"
#include "platform/registration.h"

namespace sf {

void registerAll(Registry& r) {
  registerPlatformComponents(r);
  registerPackageComponents(r);
  registerGameComponents(r);
}

}  // namespace sf
