#pragma once

namespace sf {

class Character;
class World;

// The player's character: the object tagged "Player", else the one the
// player controller drives; nullptr before the level has activated one.
Character* findPlayerCharacter(World& world);

}  // namespace sf
