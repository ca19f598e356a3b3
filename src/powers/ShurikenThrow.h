#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;

// The shuriken power's effect: while shown it throws a few stars, each at
// the nearest living target in range, else straight ahead.
class ShurikenThrow final : public Component {
 public:
  Ref<SceneObject> star;     // template carrying a ShurikenStar
  Ref<SceneObject> thrower;  // whose forward and damage; empty: the parent
  int count = 3;
  float firstDelay = 0.5f;
  float interval = 0.6f;
  float speed = 16.0f;
  float range = 14.0f;
  int damage = 35;
  std::string targetTag = "Enemy";
  std::string throwClip = "shuriken_swing";

  void enabled() override;
  void disabled() override;
  void throwStar();

  static void reflect(ClassBuilder<ShurikenThrow>& c);

 private:
  SceneObject* nearestTarget(Vec3 from);

  int thrown_ = 0;
  std::vector<SceneObject*> candidates_;
};

}  // namespace sf
