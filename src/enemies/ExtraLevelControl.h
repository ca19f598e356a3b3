#pragma once

#include "platform/world.h"

namespace sf {

class CutscenePlayer;

// The extra level: which character set it opens with and its ending once
// enough enemies are down.
class ExtraLevelControl : public Component {
 public:
  Ref<SceneObject> ExtraChar1;
  Ref<SceneObject> ExtraChar2;
  int count = 0;
  int numbOfEnemies = 0;
  Ref<CutscenePlayer> CutsceneObject1;
  Ref<CutscenePlayer> CutsceneObject2;
  Ref<SceneObject> trigger1;
  Ref<SceneObject> trigger2;

  void started() override;
  void counter();

  static void reflect(ClassBuilder<ExtraLevelControl>& c);

 private:
  void gameoverFunc();
  bool secondSet() const;
};

}  // namespace sf
