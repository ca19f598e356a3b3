#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Character;
class Tarn_Main_Health;

// Keeps one fighter's two healths in step: the marker body's integer health
// and its character's health, which the AI, the health bar, the powers and
// the kill bindings read. A marker death kills the character, so its death
// event counts the kill; each marker blow is reported to the character as a
// damage record (so its damage event pops the number up); a character brought back (or hurt by a power)
// gives the body the same health, and a revived body its limbs and shield.
class BodyHealthLink final : public Component {
 public:
  Ref<Tarn_Main_Health> health;  // empty: the one on this object
  Ref<Character> character;      // empty: the one on this object

  void created() override;
  void update() override;
  // Answers the body's "Death" message at once.
  void Death();

  static void reflect(ClassBuilder<BodyHealthLink>& c);

 private:
  void sync();
  void blow(int damage, Vec3 at);
  void revive(Tarn_Main_Health& h);
  float seen_ = 0.0f;  // the character's health as last left by this link
};

}  // namespace sf
