#pragma once

#include "platform/world.h"

namespace sf {

class Character;

// Opens something (a gate, the next area) when an enemy dies.
class Subscriber : public Component {
 public:
  Ref<Character> enemy;
  Ref<SceneObject> toOpen;

  void started() override;
  void OpenEnemyObject(SceneObject* _obj);

  static void reflect(ClassBuilder<Subscriber>& c);
};

}  // namespace sf
