#pragma once

#include <string>

#include "platform/object.h"

namespace sf {

class Animator;
class Character;
class Collider;
class Component;

// What the enemy powers share: their caster and their own trigger volume.
namespace enemyPower {

// The enemy carrying `power`, if any.
Character* casterOf(const Component& power);
// An enemy power acts only while its caster lives; a frozen one cannot start.
bool alive(const Ref<Character>& caster);
bool frozen(const Component& power);
void setVolume(Component& power, bool on);
// An entry of `tag` while the caster can act and `busy` is clear: sets
// `busy`, the animator's wind-up bool, and switches the volume off.
bool startWindUp(Component& power, const Collider& other, const std::string& tag,
                 const Ref<Character>& caster, const Ref<Animator>& anim, const char* windUp, bool& busy);
// Clears the wind-up bool; whether the caster can still cast.
bool endWindUp(const Component& power, const Ref<Character>& caster, const Ref<Animator>& anim,
               const char* windUp);

}  // namespace enemyPower
}  // namespace sf
