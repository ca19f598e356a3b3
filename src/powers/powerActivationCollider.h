#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class AudioSource;
class survivalLevel;

// A survival pickup: a dragon use, a time use or a full heal.
class powerActivationCollider final : public Component {
 public:
  bool iAmDragonPower = false;
  bool iAmTimePower = false;
  bool iAmHealthIncrementor = false;
  Ref<AudioSource> _audio;
  Ref<survivalLevel> _survivalLevelController;

  void enabled() override;
  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;

  static void reflect(ClassBuilder<powerActivationCollider>& c);

 private:
  bool taken_ = false;  // two colliders of the player may enter in one step
};

}  // namespace sf
