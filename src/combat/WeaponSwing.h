#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Animator;

// Turns a weapon's pivot through an arc while its character's animator plays
// an attack state, so the blade (and the markers on it) really sweeps
// through the strike; between attacks it rests where the scene put it. An
// attack cut short (a hurt, a roll, a death) also ends the swing of the
// marker manager on the pivot, so the blade cannot cut on its way back.
class WeaponSwing final : public Component {
 public:
  struct Arc {
    std::string state;
    float start = 0.0f;  // normalised state time at which the sweep begins
    float end = 1.0f;    // and ends
    Vec3 from{0.0f};     // Euler degrees on top of the rest pose
    Vec3 to{0.0f};
    bool loops = false;   // the state repeats: the sweep restarts each loop
    int stateIndex = -1;  // in the animator's controller, once read
    static void reflect(ClassBuilder<Arc>& c);
  };

  Ref<Animator> animator;  // empty: the first animator in the parents
  std::vector<Arc> arcs;

  void created() override;
  void started() override;
  void lateUpdate() override;

  static void reflect(ClassBuilder<WeaponSwing>& c);

 private:
  // Finds the arcs' states in the animator's controller, so a frame compares
  // state numbers, not names.
  void resolve(const Animator& a);

  Quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
  const Arc* current_ = nullptr;
  std::uint32_t generation_ = 0;  // of the controller the arcs were resolved in
  bool byName_ = true;            // no controller: free states, known by name
};

}  // namespace sf
