/*
 * Each enabling schedules disableObject after deativateAfter seconds, which deactivates the object
 * and, if the flag is set, the extra objects.
 */
#include "scripting/deactivator.h"

namespace sf {

void deactivator::enabled() { invoke(&deactivator::disableObject, deativateAfter); }

void deactivator::disableObject() {
  object().setActive(false);
  if (!deactivateExtraObjects) return;
  for (const Ref<SceneObject>& extra : extraObjectes) {
    // Unset or destroyed entries are empty refs and are skipped.
    if (extra) extra->setActive(false);
  }
}

void deactivator::reflect(ClassBuilder<deactivator>& c) {
  c.field("deativateAfter", &deactivator::deativateAfter)
      .field("deactivateExtraObjects", &deactivator::deactivateExtraObjects)
      .field("extraObjectes", &deactivator::extraObjectes)
      .op("disableObject", &deactivator::disableObject);
}

}  // namespace sf
