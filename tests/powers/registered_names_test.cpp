/*
 * Pins the names under which the power classes expose their fields and operations, so that a
 * rename fails here rather than in a scene that no longer binds. A table of class, fields and
 * operations goes to expectBoundNames. The record type behind the players list is then looked up
 * through the registry and compared on its own, because the table names only the list.
 */
#include <string>
#include <vector>

#include "../scripting/scripting_fixture.h"

namespace sf::testing {
namespace {

// Adds nothing to the base; it gives the suite its name.
class PowerNames : public ScriptWorld {};

// Scenes, buttons and scheduled steps bind to these names.
TEST_F(PowerNames, FieldsAndOperationsLetterForLetter) {
  // Odd spellings such as shurikentPowerUsageValue and pheonixPower are part of the binding.
  // Tidying one up means changing everything that refers to it by name.
  expectBoundNames({
      {"powerController",
       {"players", "snowPowerUsageValue", "firePowerUsageValue", "shurikentPowerUsageValue",
        "snowPowerButton", "firePowerButton", "shurikenPowerButton", "snowPowerText", "firePowerText",
        "shurikenPowerText", "playerSelected", "snowPower", "firePower", "shurikenPower"},
       {"activateSnowPower", "activateFirePower", "activateShurikenPower", "incrementSnowPower",
        "incrementFirePower", "incrementShurikenPower", "snowDetector", "disableSnowPower", "fireDetector",
        "animationDeactivator", "disableFirePower", "deactivateShurikenAnimation",
        "deactivateShurikenPower"}},
      {"powerColliders", {"shurikenPower", "firePower", "snowPower", "_powerManager", "callOnce"}, {}},
      {"survivalLevel",
       {"timePowerText", "dragonPowerText", "playerTimePower", "playerDragonPower", "playerTimePowerCount",
        "playerDragonPowerCount", "timeButton", "dragonButton", "_player"},
       {"useTimePower", "useDragonPower", "increaseTimePower", "increaseDragonPower", "increaseHealth"}},
      {"powerActivationCollider",
       {"iAmDragonPower", "iAmTimePower", "iAmHealthIncrementor", "_audio", "_survivalLevelController"},
       {}},
      {"TimeControlSO", {"_clip", "_TimeDelay", "Empty"}, {"Trigger", "ChangeTimescale"}},
      {"TimeControlTween", {"_control"}, {"StartAction", "QuickTimeSlow"}},
      {"Cooldown",
       {"cooldownIMG", "coolingDown", "waitTime", "specialBtn", "specialBack"},
       {"cooldownYES", "cooldownNO"}},
      {"dragonPowerEnemy",
       {"tagToDetect", "parentAnimator", "dragonPower"},
       {"activateDragonPower", "deactivateDragonPower", "startCheckingAgain"}},
      {"pheonixPowerEnemy",
       {"tagToDetect", "parentAnimator", "pheonixPower", "enemy1", "enemy2"},
       {"activateDragonPower", "wakeThemUp", "deactivateDragonPower"}},
      {"survivalController", {"enemies", "wayPoints"}, {"assignWayPoints", "activateEnemies"}},
  });
  // Leads from the class to its field, from the list type to its element, and from there to the
  // description of the record.
  const ClassInfo* record = registry.find("powerController")->field("players")->type->element->structInfo;
  ASSERT_NE(record, nullptr);
  std::vector<std::string> recordFields;
  for (const FieldInfo& f : record->fields) recordFields.push_back(f.name);
  // Whole lists are compared, so an added, missing or reordered field fails too.
  EXPECT_EQ(recordFields, (std::vector<std::string>{"player", "snowPower", "firePower", "shurikenPower"}));
}

}  // namespace
}  // namespace sf::testing
