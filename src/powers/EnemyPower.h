#pragma once

#include "platform/object.h"

namespace sf {

class Character;
class Component;

// What the enemy powers share: their caster and their own trigger volume.
namespace enemyPower {

// The enemy carrying `power`, if any.
Character* casterOf(const Component& power);
// An enemy power acts only while its caster lives; a frozen one cannot start.
bool alive(const Ref<Character>& caster);
bool frozen(const Component& power);
void setVolume(Component& power, bool on);

}  // namespace enemyPower
}  // namespace sf
