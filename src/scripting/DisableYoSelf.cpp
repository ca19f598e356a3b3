/*
 * Reads the delay once at start, then turns its own object off when that runs out.
 */
#include "scripting/DisableYoSelf.h"

namespace sf {

void DisableYoSelf::started() { invoke(&DisableYoSelf::killit, time); }

void DisableYoSelf::killit() { object().setActive(false); }

void DisableYoSelf::reflect(ClassBuilder<DisableYoSelf>& c) {
  c.field("time", &DisableYoSelf::time).op("killit", &DisableYoSelf::killit);
}

}  // namespace sf
