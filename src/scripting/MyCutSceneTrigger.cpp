/*
 * When the player enters, starts a cutscene and then switches two lists of objects, each of the
 * three steps behind its own flag.
 */
#include "scripting/MyCutSceneTrigger.h"

#include "platform/packages/CutscenePlayer.h"
#include "platform/physics.h"

namespace sf {

// Only the player walks into these.
void MyCutSceneTrigger::triggerFilter(TriggerFilter& filter) const { filter.tag("Player"); }

void MyCutSceneTrigger::triggerEnter(Collider& other) {
  if (!other.object().compareTag("Player")) return;
  // The flag and the reference are both needed; without either, the lists below are still applied.
  if (IsCutscenePlay && CutsceneObject) CutsceneObject->play();
  // The flag gates the whole list: with it false, even a filled list changes nothing.
  if (anyObjectON) {
    for (const Ref<SceneObject>& o : OnObjectList) {
      // Empty entries are skipped, so the rest of the list is still switched.
      if (o) o->setActive(true);
    }
  }
  // Last, so an object in both lists ends switched off.
  if (anyObjectOFF) {
    for (const Ref<SceneObject>& o : OffObjectList) {
      if (o) o->setActive(false);
    }
  }
}

void MyCutSceneTrigger::reflect(ClassBuilder<MyCutSceneTrigger>& c) {
  c.field("anyObjectON", &MyCutSceneTrigger::anyObjectON)
      .field("anyObjectOFF", &MyCutSceneTrigger::anyObjectOFF)
      .field("IsCutscenePlay", &MyCutSceneTrigger::IsCutscenePlay)
      .field("OnObjectList", &MyCutSceneTrigger::OnObjectList)
      .field("OffObjectList", &MyCutSceneTrigger::OffObjectList)
      .field("CutsceneObject", &MyCutSceneTrigger::CutsceneObject);
}

}  // namespace sf
