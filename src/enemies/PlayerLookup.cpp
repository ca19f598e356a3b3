/*
 * Finds the player's Character by tag first; a tagged object without one does not end the search,
 * which goes on to the PlayerController's object.
 */
#include "enemies/PlayerLookup.h"

#include "platform/packages/Character.h"
#include "platform/packages/PlayerController.h"
#include "platform/world.h"

namespace sf {

Character* findPlayerCharacter(World& world) {
  if (SceneObject* p = world.findWithTag("Player")) {
    if (Character* ch = p->getComponent<Character>()) return ch;
  }
  if (PlayerController* pc = world.findObjectOfType<PlayerController>())
    return pc->object().getComponent<Character>();
  return nullptr;
}

}  // namespace sf
