#include "platform/reflect.h"
#include "scripting/ChangeParent.h"
#include "scripting/DisableYoSelf.h"
#include "scripting/OnEnableEvent.h"
#include "scripting/OnEnterExitEvent.h"
#include "scripting/Subscriber.h"
#include "scripting/ZiveTrailManage.h"
#include "scripting/callCompanion.h"
#include "scripting/cueEvents.h"
#include "scripting/deactivateEffect.h"
#include "scripting/deactivator.h"
#include "scripting/functionCaller.h"
#include "scripting/onObjectEnable.h"

namespace sf {

void registerScriptingComponents(Registry& r) {
  r.add<OnEnterExitEvent>("OnEnterExitEvent");
  r.add<OnEnableEvent>("OnEnableEvent");
  r.add<onObjectEnable>("onObjectEnable");
  r.add<cueEvents>("cueEvents");
  r.add<deactivator>("deactivator");
  r.add<DisableYoSelf>("DisableYoSelf");
  r.add<ZiveTrailManage>("ZiveTrailManage");
  r.add<deactivateEffect>("deactivateEffect");
  r.add<ChangeParent>("ChangeParent");
  r.add<callCompanion>("callCompanion");
  r.add<Subscriber>("Subscriber");
  r.add<functionCaller>("functionCaller");
}

}  // namespace sf
