/*
 * Exposes one enum field as scene data and runs nothing itself.
 */
#include "scripting/functionCaller.h"

namespace sf {

void functionCaller::reflect(ClassBuilder<functionCaller>& c) {
  c.field("functionToCall", &functionCaller::functionToCall);
}

}  // namespace sf
