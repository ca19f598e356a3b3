/*
 * Sets up one of two boss variants from the stored "characterMenu" value and plays cutscenes from
 * the matching list: entry 0 at the start, entry 1 at the unlock.
 */
#include "enemies/Level8Extra.h"

#include "platform/packages/CutscenePlayer.h"
#include "platform/prefs.h"

namespace sf {

// Only a stored 1 selects the Aki set; other values give the Fumi set.
bool Level8Extra::akiSet() const { return world().prefs().getInt("characterMenu") == 1; }

void Level8Extra::playCutscene(std::size_t index) {
  const auto& list = akiSet() ? cutsceneAkiBoss : cutsceneFumiBoss;
  // With a single entry in the list, index 1 is logged and skipped. An entry that exists but is
  // unset is passed over silently.
  if (index >= list.size()) {
    warn("no boss cutscene " + std::to_string(index));
    return;
  }
  if (list[index]) list[index]->play();
}

void Level8Extra::started() {
  const bool aki = akiSet();
  if (SceneObject* off = (aki ? FumiBoss : AkiBoss).get()) off->setActive(false);
  if (SceneObject* on = (aki ? AkiBoss : FumiBoss).get()) on->setActive(true);
  playCutscene(0);
}

void Level8Extra::unlockChar() {
  // Stored before the cutscene, so the unlock does not depend on entry 1 being there.
  world().prefs().setInt("fumiunlock", 1);
  playCutscene(1);
}

void Level8Extra::reflect(ClassBuilder<Level8Extra>& c) {
  c.field("cutsceneFumiBoss", &Level8Extra::cutsceneFumiBoss)
      .field("cutsceneAkiBoss", &Level8Extra::cutsceneAkiBoss)
      .field("FumiBoss", &Level8Extra::FumiBoss)
      .field("AkiBoss", &Level8Extra::AkiBoss)
      .op("unlockChar", &Level8Extra::unlockChar);
}

}  // namespace sf
