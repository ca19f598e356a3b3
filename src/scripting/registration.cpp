/*
 * Hands the scripting components to the registry in one call, which makes their types and
 * reflected members known to it. Each component header included here has a matching add line
 * below.
 */
#include "game_registration.h"
#include "platform/reflect.h"
#include "scripting/CamShaker.h"
#include "scripting/CameraShakerSO.h"
#include "scripting/ChangeParent.h"
#include "scripting/DisableYoSelf.h"
#include "scripting/HintMini.h"
#include "scripting/HintTrigger.h"
#include "scripting/KatanaTempLv1.h"
#include "scripting/LockIconManager.h"
#include "scripting/MaterialTween.h"
#include "scripting/MyCutSceneTrigger.h"
#include "scripting/OffsetMove.h"
#include "scripting/OnEnableEvent.h"
#include "scripting/OnEnterExitEvent.h"
#include "scripting/ProxyCutsceneEnable.h"
#include "scripting/RotateSphere.h"
#include "scripting/SpaceShipFloat.h"
#include "scripting/Subscriber.h"
#include "scripting/ZiveTrailManage.h"
#include "scripting/_rotate.h"
#include "scripting/baseColorManager.h"
#include "scripting/callCompanion.h"
#include "scripting/cueEvents.h"
#include "scripting/deactivateEffect.h"
#include "scripting/deactivator.h"
#include "scripting/functionCaller.h"
#include "scripting/katanaRotate.h"
#include "scripting/onObjectEnable.h"
#include "scripting/rotate.h"

namespace sf {

// A new component needs both its include and its add line here. Mind the near twins, which are
// separate types: rotate spins in lateUpdate, katanaRotate spins in update, and _rotate turns only
// while a button is held. OnEnableEvent and onObjectEnable likewise need a line each.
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
  r.add<MyCutSceneTrigger>();
  r.add<ProxyCutsceneEnable>();
  r.add<HintTrigger>();
  r.add<LockIconManager>();
  r.add<HintMini>();
  r.add<CameraShakerSO>();
  r.add<CamShaker>();
  r.add<rotate>();
  r.add<katanaRotate>();
  r.add<_rotate>();
  r.add<OffsetMove>();
  r.add<MaterialTween>();
  r.add<baseColorManager>();
  r.add<KatanaTempLv1>();
  r.add<SpaceShipFloat>();
  r.add<RotateSphere>();
}

}  // namespace sf
