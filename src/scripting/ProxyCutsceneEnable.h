#pragma once

#include "platform/world.h"

namespace sf {

class CutscenePlayer;

// Plays a cutscene, then switches an object on 2 seconds later.
class ProxyCutsceneEnable final : public Component {
 public:
  Ref<CutscenePlayer> CutsceneObject;
  Ref<SceneObject> DestOBJ;

  void ProxyInstance();
  void turnon();
  static void reflect(ClassBuilder<ProxyCutsceneEnable>& c);
};

}  // namespace sf
