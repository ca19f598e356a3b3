#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class powerController;

// A pickup in a level: the player walking in gains one use of one power.
class powerColliders final : public Component {
 public:
  bool shurikenPower = false;
  bool firePower = false;
  bool snowPower = false;
  Ref<powerController> _powerManager;
  bool callOnce = true;  // not taken yet

  void enabled() override;
  void triggerFilter(TriggerFilter& filter) const override;
  void triggerEnter(Collider& other) override;

  static void reflect(ClassBuilder<powerColliders>& c);
};

}  // namespace sf
