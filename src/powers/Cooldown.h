#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;
class Image;

// Locks a special button and fills an image over 10 x waitTime seconds of
// scaled time; a full image frees the button.
class Cooldown final : public Component {
 public:
  Ref<Image> cooldownIMG;
  bool coolingDown = false;
  float waitTime = 5.0f;
  Ref<SceneObject> specialBtn;  // carries a UI button and a UI image
  Ref<SceneObject> specialBack;

  void cooldownYES();
  void cooldownNO();
  void update() override;

  static void reflect(ClassBuilder<Cooldown>& c);
};

}  // namespace sf
