/*
 * Sends a player into triggers that move a mission along: a waypoint reveals the next one, a goal
 * reports to the level rules, and an obstacle is removed after a delay. Delays are pinned down by
 * stepping time to just before and just after they end.
 */
#include "../scripting/scripting_fixture.h"
#include "enemies/DestinationManager.h"
#include "enemies/destination.h"
#include "enemies/level3ManagerTolv.h"
#include "level/levelController.h"
#include "platform/packages/CutscenePlayer.h"
#include "platform/ui.h"

namespace sf::testing {
namespace {

class DestinationManagerTest : public ScriptWorld {};

// In level 1 mode the waypoint hides itself at once and the next one appears about two seconds
// later; otherwise the next one appears at once and the waypoint is destroyed by the following
// frame.
TEST_F(DestinationManagerTest, RevealsTheNextDestination) {
  for (bool level1 : {false, true}) {
    SceneObject& next = object("Next");
    next.setActive(false);
    SceneObject& way = object("Waypoint");
    auto& dm = way.addComponent<DestinationManager>();
    dm.Dest = &next;
    dm.IsLevel1 = level1;
    frames(1);
    dm.triggerEnter(body("Enemy", "Enemy"));
    EXPECT_FALSE(next.activeSelf());
    Collider& hero = body("Hero", "Player");
    dm.triggerEnter(hero);
    dm.triggerEnter(hero);  // a second collider in the same frame
    if (level1) {
      EXPECT_FALSE(way.activeSelf());
      EXPECT_FALSE(next.activeSelf());
      seconds(1.9);
      EXPECT_FALSE(next.activeSelf());
      seconds(0.2);  // runs although the waypoint is inactive
      EXPECT_TRUE(next.activeSelf());
    } else {
      EXPECT_TRUE(next.activeSelf());
      // Taken while the object still exists, since way must not be used after the frame that
      // destroys it.
      Ref<SceneObject> w = &way;
      frames(1);
      EXPECT_FALSE(w);
    }
  }
}

// Only the player counts; the rules decide whether reaching it wins.
TEST_F(DestinationManagerTest, DestinationReportsThePlayerToTheRules) {
  for (bool destinationMission : {false, true}) {
    SceneObject& panel = object("MessagePanel");
    panel.setActive(false);
    Text& label = object("Message", &panel).addComponent<Text>();
    auto& rules = object("Rules").addComponent<levelController>();
    rules.messagePanel = &panel;
    rules.isDestinationSurvivalMission = destinationMission;
    auto& goal = object("Goal").addComponent<destination>();
    goal.levelManager = &rules;
    frames(1);
    goal.triggerEnter(body("Enemy", "Enemy"));
    EXPECT_FALSE(panel.activeSelf());
    goal.triggerEnter(body("Hero", "Player"));
    EXPECT_EQ(panel.activeSelf(), destinationMission);
    EXPECT_EQ(label.text, destinationMission ? "Mission Complete" : "");
    // Each entry reports again.
    label.text.clear();
    // The label has just been emptied, so this text can come from the second entry alone.
    goal.triggerEnter(body("Hero2", "Player"));
    EXPECT_EQ(label.text, destinationMission ? "Mission Complete" : "");
  }
  object("Lost").addComponent<destination>().triggerEnter(body("Hero3", "Player"));  // no rules: skipped
}

TEST_F(DestinationManagerTest, PlaysItsCutsceneWhenAsked) {
  SceneObject& way = object("Waypoint");
  auto& dm = way.addComponent<DestinationManager>();
  dm.IsCutscene = true;  // no cutscene set: skipped
  frames(1);
  dm.triggerEnter(body("Hero", "Player"));
  // Gives anything the trigger deferred a frame to run before errors are counted.
  frames(1);
  EXPECT_EQ(world->log().errorCount(), 0u);
}

// Only the armed trigger removes the rock, which is still there at 4.9 seconds and gone at 5.1;
// unarmed, it is still there at 5.1 too.
TEST_F(DestinationManagerTest, ObstacleGoesFiveSecondsAfterThePlayerPasses) {
  for (bool armed : {false, true}) {
    SceneObject& rock = object("Rock");
    Ref<SceneObject> r = &rock;
    auto& t = object("Trigger").addComponent<level3ManagerTolv>();
    t.triggerDestroy = armed;
    t.objToDestroy = &rock;
    t.triggerEnter(body("Enemy", "Enemy"));
    t.triggerEnter(body("Hero", "Player"));
    seconds(4.9);
    EXPECT_TRUE(r);
    seconds(0.2);
    EXPECT_EQ(static_cast<bool>(r), !armed);
  }
}

}  // namespace
}  // namespace sf::testing
