/*
 * turnoff schedules off to run 2.2 seconds later, and off deactivates the whole object, not just
 * this component.
 */
#include "scripting/ZiveTrailManage.h"

namespace sf {

void ZiveTrailManage::turnoff() { invoke(&ZiveTrailManage::off, 2.2f); }

void ZiveTrailManage::off() { object().setActive(false); }

void ZiveTrailManage::reflect(ClassBuilder<ZiveTrailManage>& c) {
  c.op("turnoff", &ZiveTrailManage::turnoff).op("off", &ZiveTrailManage::off);
}

}  // namespace sf
