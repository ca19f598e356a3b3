#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;

// One thrown star: flies, spins, and hurts the first target it meets; a
// wall stops it.
class ShurikenStar final : public Component {
 public:
  Vec3 velocity{0.0f};
  float lifetime = 1.0f;
  float spin = 1080.0f;  // degrees per second
  int damage = 0;
  std::string targetTag = "Enemy";
  Ref<SceneObject> sender;

  void update() override;
  void triggerEnter(Collider& other) override;

  static void reflect(ClassBuilder<ShurikenStar>& c);

 private:
  bool spent_ = false;
};

}  // namespace sf
