/*
 * Fires the animator's hit trigger on react and schedules the object's destruction on deleteEnemy.
 * The id is computed at creation and the animator found at start, each replacing a value set
 * before.
 */
#include "combat/EnemyDeath.h"

#include <cstdint>
#include <string_view>

#include "platform/animator.h"
#include "platform/world.h"

namespace sf {

namespace {
constexpr std::string_view kBigHit = "Big Hit Reaction";

// The animator binds parameters by name; the id is kept for scenes that read it.
int parameterId(std::string_view name) {
  // This is 32-bit FNV-1a, relying on unsigned wraparound in the multiplication.
  std::uint32_t h = 2166136261u;
  for (char ch : name) {
    // The cast keeps a byte above 127 from being sign-extended into the upper bits.
    h ^= static_cast<unsigned char>(ch);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}
}  // namespace

void EnemyDeath::reflect(ClassBuilder<EnemyDeath>& c) {
  c.field("hitHash", &EnemyDeath::hitHash)
      .field("anim", &EnemyDeath::anim)
      .op("react", &EnemyDeath::react)
      .op("deleteEnemy", &EnemyDeath::deleteEnemy);
}

void EnemyDeath::created() { hitHash = parameterId(kBigHit); }

void EnemyDeath::started() { anim = object().getComponent<Animator>(); }

void EnemyDeath::react() {
  if (anim) anim->setTrigger(kBigHit);
}

void EnemyDeath::deleteEnemy() { world().destroy(object(), 5.0f); }

}  // namespace sf
