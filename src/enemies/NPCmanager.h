#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Animator;
class Text;

// A student to be rescued: faces the player, shows the students saved out
// of 5 and counts the kills of its guards.
class NPCmanager final : public Component {
 public:
  Ref<Animator> anim;
  int Killnumb = 0;
  int numbofEnemies = 0;
  Ref<SceneObject> player;  // the object tagged "Player"
  Ref<Text> NPCText;

  void started() override;
  void update() override;
  void enemyKills();

  static void reflect(ClassBuilder<NPCmanager>& c);

 private:
  int shownSaved_ = -1;  // the label is rewritten only when the count changes
};

}  // namespace sf
