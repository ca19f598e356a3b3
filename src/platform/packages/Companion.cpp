#include "platform/packages/Companion.h"

#include "platform/world.h"

namespace sf {

void Companion::findPlayer() { player = object().world().findWithTag("Player"); }
void Companion::follow() { isFollowing = true; }
void Companion::stay() { isFollowing = false; }
void Companion::update() {}

void Companion::reflect(ClassBuilder<Companion>& c) {
  c.field("player", &Companion::player)
      .field("followDistance", &Companion::followDistance)
      .field("followSpeed", &Companion::followSpeed)
      .field("turnSpeed", &Companion::turnSpeed)
      .field("isFollowing", &Companion::isFollowing)
      .op("findPlayer", &Companion::findPlayer)
      .op("follow", &Companion::follow)
      .op("stay", &Companion::stay);
}

}  // namespace sf
