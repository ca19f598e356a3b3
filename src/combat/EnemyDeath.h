#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Animator;

// An enemy's heavy hit reaction, and its removal 5 s after it is asked for.
class EnemyDeath final : public Component {
 public:
  int hitHash = 0;  // id of the "Big Hit Reaction" trigger
  Ref<Animator> anim;

  void created() override;
  void started() override;
  void react();
  void deleteEnemy();

  static void reflect(ClassBuilder<EnemyDeath>& c);
};

}  // namespace sf
