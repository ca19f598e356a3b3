#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Tarn_Main_Health;

// A hittable limb: routes marker hits to the body's health and, once that
// health is at 0, switches its own collider off.
class Tarn_Limb_Hitbox final : public Component {
 public:
  bool Info = false;
  Ref<Tarn_Main_Health> MainHealth;
  bool DisableColliderOnDeath = true;

  void started() override;
  void lateUpdate() override;

  static void reflect(ClassBuilder<Tarn_Limb_Hitbox>& c);

 private:
  void reportMissingHealth();
  bool reported_ = false;
};

}  // namespace sf
