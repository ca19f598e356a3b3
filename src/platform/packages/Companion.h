#pragma once

#include "platform/cached_lookup.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/packages/CharacterMotor.h"
#include "platform/reflect.h"

namespace sf {

class LocalClock;

// A friendly AI that follows the player while in its follow state. An
// AICharacter on the same character fights for it: while that has a target
// the companion leaves the steering to it.
class Companion final : public Component {
 public:
  Ref<SceneObject> player;  // found by findPlayer (tag "Player")
  float followDistance = 2.5f;
  float followSpeed = 4.0f;
  float turnSpeed = 360.0f;
  bool isFollowing = true;

  // Finds the object tagged "Player" and makes it the one followed.
  void findPlayer();
  // Follow state on / off.
  void follow();
  void stay();

  void update() override;
  static void reflect(ClassBuilder<Companion>& c);

 private:
  CachedLookup<LocalClock> clock_;
  CharacterMotor motor_;
  const char* locomotion_ = nullptr;
};

}  // namespace sf
