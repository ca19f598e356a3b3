#pragma once

#include <string>

#include "platform/cached_lookup.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class AudioSource;
class MeleeInput;
class Character;

// On the trigger collider of the player's weapon: damages each "Enemy"
// collider that enters, plays the hit sound and charges the player stamina.
class SlashDamage final : public Component {
 public:
  int damageValue = 0;
  int staminaValue = 0;
  std::string HitClip;
  Ref<AudioSource> audioSource;
  Ref<Character> _player;  // found 4 s after creation

  void created() override;
  void findPlayer();
  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;

  static void reflect(ClassBuilder<SlashDamage>& c);

 private:
  CachedLookup<MeleeInput> melee_;
};

}  // namespace sf
