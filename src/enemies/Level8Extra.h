#pragma once

#include <vector>

#include "platform/world.h"

namespace sf {

class CutscenePlayer;

// The eighth level's boss encounter; beating it unlocks the second character.
class Level8Extra : public Component {
 public:
  std::vector<Ref<CutscenePlayer>> cutsceneFumiBoss;
  std::vector<Ref<CutscenePlayer>> cutsceneAkiBoss;
  Ref<SceneObject> FumiBoss;
  Ref<SceneObject> AkiBoss;

  void started() override;
  void unlockChar();

  static void reflect(ClassBuilder<Level8Extra>& c);

 private:
  bool akiSet() const;
  void playCutscene(std::size_t index);
};

}  // namespace sf
