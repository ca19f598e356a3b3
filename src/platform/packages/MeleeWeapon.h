#pragma once

#include <string>
#include <vector>

#include "platform/cached_lookup.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class LocalClock;
class Character;

// A sword or claw: while its hit window is open it damages each character
// (other than its own) whose solid collider lies within `reach` of it, once
// per window. Opened and closed by MeleeInput or AICharacter from animation events.
class MeleeWeapon final : public Component {
 public:
  int damage = 10;
  float reach = 0.8f;                            // sphere radius around `tip`
  Vec3 tip{0.0f, 0.0f, 0.6f};                    // local point of the blade's middle
  std::vector<std::string> targetTags{"Enemy"};  // empty: any character
  int recoilID = 0;
  bool hitReaction = true;
  std::string swingClip = "sword_swing";  // as the hit window opens; empty: silent
  std::string hitClip = "sword_hit";      // for each character it hurts
  bool hitWindowOpen = false;             // read only
  int hitsThisWindow = 0;                 // read only

  void openHitWindow();
  void closeHitWindow();

  void created() override;
  void update() override;
  static void reflect(ClassBuilder<MeleeWeapon>& c);

 private:
  CachedLookup<LocalClock> clock_;
  CachedLookup<Character> owner_;
  std::vector<Collider*> overlaps_;
  std::vector<Character*> hit_;
};

}  // namespace sf
