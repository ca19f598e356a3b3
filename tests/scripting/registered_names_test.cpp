/*
 * Guards the names under which script classes, their fields and their operations are registered. A
 * table lists what is expected for each class, and one loop looks the class up in the registry and
 * compares. Fields are held to the exact list and order, while operations only have to exist.
 * Nothing is stepped or created in the world; only the registry that the fixture fills is read.
 */
#include <string>
#include <vector>

#include "scripting_fixture.h"

namespace sf::testing {
namespace {

// The fixture's constructor has already called registerAll, so the registry is complete before the
// test body runs.
class RegisteredNames : public ScriptWorld {};

// Scenes, scene events and animation events bind to these names.
TEST_F(RegisteredNames, FieldsAndOperationsLetterForLetter) {
  // An empty list means different things in the two columns. Empty fields, as for ZiveTrailManage,
  // demand that the class registers no field at all; empty ops, as for OnEnterExitEvent, check
  // nothing about its operations.
  struct Entry {
    const char* cls;
    std::vector<std::string> fields;
    std::vector<std::string> ops;
  };
  // Odd spellings such as deativateAfter, extraObjectes and activateNomralMode are part of the
  // binding, so correcting one here or in the class alone fails the test, and correcting both
  // would break content that still uses the old name. Case counts too: onEnable and OnEnable are
  // different names. Adding, removing or moving a registered field in a listed class means
  // changing its row as well. The order of the rows themselves does not matter.
  const std::vector<Entry> table = {
      {"OnEnterExitEvent", {"onEnter", "onExit", "tagToDetect"}, {}},
      {"OnEnableEvent", {"onEnableEvent"}, {}},
      {"onObjectEnable", {"onEnable", "onDisable"}, {}},
      {"cueEvents", {"activate"}, {"callCueEvent"}},
      {"deactivator", {"deativateAfter", "deactivateExtraObjects", "extraObjectes"}, {"disableObject"}},
      {"DisableYoSelf", {"time"}, {"killit"}},
      {"ZiveTrailManage", {}, {"turnoff", "off"}},
      {"deactivateEffect", {}, {"deactivateEffectFunc"}},
      {"ChangeParent", {"cam1"}, {"funcToCall"}},
      {"callCompanion", {"_companion"}, {}},
      {"Subscriber", {"enemy", "toOpen"}, {"OpenEnemyObject"}},
      {"functionCaller", {"functionToCall"}, {}},
      {"destination", {"levelManager"}, {}},
      {"DestinationManager", {"Dest", "IsCutscene", "cutObj", "IsLevel1"}, {"ObjON"}},
      {"level3ManagerTolv", {"triggerDestroy", "objToDestroy"}, {}},
      {"Level8Extra", {"cutsceneFumiBoss", "cutsceneAkiBoss", "FumiBoss", "AkiBoss"}, {"unlockChar"}},
      {"ExtraLevelControl",
       {"ExtraChar1", "ExtraChar2", "count", "numbOfEnemies", "CutsceneObject1", "CutsceneObject2",
        "trigger1", "trigger2"},
       {"counter"}},
      {"trainingLevel",
       {"numberOfEnemiesToKill", "count", "delayTime", "objectiveComplete"},
       {"enemyIsKilled", "callEvent", "activateStoryMode"}},
      {"collisionDetector",
       {"tagName", "isObjectsToBeDeactivated", "objectsToBeDeactivated", "isObjectsToBeActivated",
        "objectsToBeActivated", "callCueEvent", "activatedEvent"},
       {}},
      {"PlayerhealthIncrementer", {"healthValue"}, {}},
      {"TargetSensor",
       {"tagsToDetect", "getFromDistance", "targetsInArea", "playerRebirthPower", "playerDragonPower",
        "dragonHealthEffect", "iAmEnemy", "iAmPlayer", "_AIController", "_playerController"},
       {"SetTagToDetect", "RemoveTag", "SetColliderRadius", "GetTargetTransform", "GetTargetCharacter",
        "playAnimation"}},
      {"PlayerTargetSensor",
       {"tagsToDetect", "getFromDistance", "targetsInArea", "snowPower", "firePower"},
       {"SetTagToDetect", "RemoveTag", "SetColliderRadius", "GetTargetTransform", "GetTargetCharacter"}},
      {"fixedCameraRotation",
       {"tpCamera",
        "defaultAngle",
        "defaultHeight",
        "defaultDistance",
        "defaultAngleCombat",
        "defaultHeightCombat",
        "defaultDistanceCombat",
        "changeRotationxSlider",
        "changeRotationySlider",
        "changeHeightSlider",
        "changeDistanceSlider",
        "changeCombatRotationySlider",
        "changeCombatHeightSlider",
        "changeCombatDistanceSlider",
        "cameraSettingsPanel",
        "normalModeSettingPanel",
        "combatModeSettingPanel",
        "cameraModeSelectionPanel",
        "autoCamera",
        "manualCamera",
        "manualCameraUIElements",
        "cameraLastValue",
        "startSnapping",
        "rightSnap"},
       {"changeRotationx",
        "changeRotationy",
        "changeHeight",
        "changeDistance",
        "changeCombatRotationy",
        "changeCombatHeight",
        "changeCombatDistance",
        "activateNomralMode",
        "activateCombatMode",
        "initializeNormalCameraSliders",
        "initializeCombatCameraSliders",
        "defaultNormalSettings",
        "defaultCombatSettings",
        "setttingPanelNavigation",
        "snapCameraRight",
        "snapCameraLeft",
        "startSnappingFunc",
        "stopSnappingFunc",
        "autoCameraActivation",
        "manualCameraActivation"}},
      {"FollowCamera", {"target", "damping", "offset"}, {}},
      {"DungeonCamera", {"target", "damping", "offset"}, {}},
      {"SmoothTolv", {"target", "distance", "height", "heightDamping", "rotationDamping"}, {}},
      {"cameraCopier", {"CamToCopy", "thisCamera"}, {}},
      {"FreeCamTriggerTolv", {"CamToOFF", "CamToON", "TrigToOFF", "TrigToON"}, {}},
      {"MyCutSceneTrigger",
       {"anyObjectON", "anyObjectOFF", "IsCutscenePlay", "OnObjectList", "OffObjectList", "CutsceneObject"},
       {}},
      {"ProxyCutsceneEnable", {"CutsceneObject", "DestOBJ"}, {"ProxyInstance", "turnon"}},
      {"HintTrigger", {"Hint"}, {}},
      {"LockIconManager", {"LockICON"}, {}},
      {"HintMini", {}, {"pause", "resume"}},
      {"CameraShakerSO", {"shakeMG", "ShakeRo", "ShakeTimeIN", "ShakeTimeOUT"}, {"ShakeCamera"}},
      {"CamShaker", {}, {"ShakeCam"}},
      {"rotate", {"axis"}, {}},
      {"katanaRotate", {"valX", "valY", "valZ"}, {}},
      {"_rotate", {"_rotates", "_rotatesNEG"}, {"OnPress", "OnRelease", "OnPressNEG", "OnReleaseNEG"}},
      {"OffsetMove", {"scrollSpeed", "rend"}, {}},
      {"MaterialTween", {"_theMat", "Original", "reduced"}, {}},
      {"baseColorManager", {"IsRED", "Mers5Mat", "normalC", "redC"}, {}},
      {"KatanaTempLv1", {}, {}},
      {"SpaceShipFloat", {"amplitude", "speed1", "tempVal1", "tempVal2", "tempVal3", "tempPos"}, {}},
      {"RotateSphere", {"rightSide"}, {}},
  };
  for (const Entry& e : table) {
    const ClassInfo* cls = registry.find(e.cls);
    // An assertion rather than an expectation, since the pointer is dereferenced just below. It
    // ends the whole test, so rows after a missing class go unchecked until that class is
    // registered again.
    ASSERT_NE(cls, nullptr) << e.cls;
    std::vector<std::string> fields;
    // Only the names are collected, in the order the registry holds them; a change of a field's
    // type passes unnoticed here.
    for (const FieldInfo& f : cls->fields) fields.push_back(f.name);
    // Whole vectors are compared, so an extra field fails just as a missing one does. For rotate,
    // a second field after axis would give two names against one. The loop carries on after a
    // mismatch, so one run can report several classes.
    EXPECT_EQ(fields, e.fields) << e.cls;  // declaration order too
    // Operations are looked up one by one, so a class may register more than its row lists. The
    // message joins class and operation, as in CamShaker.ShakeCam.
    for (const std::string& op : e.ops) EXPECT_NE(cls->op(op), nullptr) << e.cls << "." << op;
  }
}

}  // namespace
}  // namespace sf::testing
