#include "game_registration.h"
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
  r.add<OnEnterExitEvent>();
  r.add<OnEnableEvent>();
  r.add<onObjectEnable>();
  r.add<cueEvents>();
  r.add<deactivator>();
  r.add<DisableYoSelf>();
  r.add<ZiveTrailManage>();
  r.add<deactivateEffect>();
  r.add<ChangeParent>();
  r.add<callCompanion>();
  r.add<Subscriber>();
  r.add<functionCaller>();
}

}  // namespace sf
