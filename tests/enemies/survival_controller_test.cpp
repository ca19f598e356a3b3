/*
 * Checks the timetable by which a controller sends a wave of enemies: routes are handed out at two
 * seconds, and the enemies are switched on at four. The stored character choice picks the route.
 * Each case puts enemies and routes into the scene, hands them to the controller and steps time to
 * just before and just after both moments.
 */
#include "../scripting/scripting_fixture.h"
#include "enemies/survivalController.h"
#include "platform/packages/AICharacter.h"
#include "platform/packages/Character.h"
#include "platform/packages/WaypointArea.h"
#include "platform/prefs.h"

namespace sf::testing {
namespace {

class SurvivalControllerTest : public ScriptWorld {
 protected:
  // Switched off from the start, so that being woken shows as a change.
  AICharacter& enemy(const std::string& name) {
    SceneObject& o = object(name);
    o.addComponent<Character>();
    auto& ai = o.addComponent<AICharacter>();
    o.setActive(false);
    return ai;
  }
  WaypointArea& route(const std::string& name) { return object(name).addComponent<WaypointArea>(); }
};

TEST_F(SurvivalControllerTest, RoutesByTheChosenCharacterAndWakesAllAtFourSeconds) {
  struct Case {
    int selected;
    int routes;
    int expect;  // route index taken
  };
  // With two routes, choices 1 and 2 both take element 1. With a single route, choice 1 falls back
  // to element 0 and logs it.
  for (Case c : {Case{0, 2, 0}, Case{1, 2, 1}, Case{2, 2, 1}, Case{1, 1, 0}}) {
    SCOPED_TRACE(::testing::Message() << "playerSelected " << c.selected << ", routes " << c.routes);
    // The cases share one world, so the previous wave has to go first.
    world->clearScene();
    world->prefs().setInt("playerSelected", c.selected);
    AICharacter& a = enemy("A");
    AICharacter& b = enemy("B");
    std::vector<WaypointArea*> areas;
    for (int i = 0; i < c.routes; ++i) areas.push_back(&route("Route" + std::to_string(i)));
    auto& s = object("Survival").addComponent<survivalController>();
    s.enemies = {&a, Ref<AICharacter>(), &b};  // an empty entry is skipped
    for (WaypointArea* w : areas) s.wayPoints.emplace_back(w);
    // The log keeps entries from earlier cases, so only the increase is compared.
    const std::size_t fallbacks = logCount("the enemies take element 0");
    // 1.95 and then 2.05 s bracket the routing; 3.95 and 4.05 s further down bracket the waking.
    seconds(1.95);
    EXPECT_EQ(a.waypointArea.get(), nullptr);
    seconds(0.1);
    EXPECT_EQ(a.waypointArea.get(), areas[static_cast<std::size_t>(c.expect)]);
    EXPECT_EQ(b.waypointArea.get(), areas[static_cast<std::size_t>(c.expect)]);
    EXPECT_EQ(logCount("the enemies take element 0"), fallbacks + (c.routes == 1 ? 1 : 0));
    EXPECT_FALSE(a.object().activeSelf());
    seconds(1.9);
    EXPECT_FALSE(b.object().activeSelf());
    seconds(0.1);
    EXPECT_TRUE(a.object().activeSelf());
    EXPECT_TRUE(b.object().activeSelf());
  }
}

TEST_F(SurvivalControllerTest, WithoutRoutesTheWaveStillComes) {
  AICharacter& a = enemy("A");
  auto& s = object("Survival").addComponent<survivalController>();
  s.enemies = {&a};
  seconds(4.1);
  // The missing route is reported once and does not hold up the waking.
  EXPECT_TRUE(logCount("no wayPoints element 0") == 1u);
  EXPECT_TRUE(a.object().activeSelf());
  object("Empty").addComponent<survivalController>();  // no enemies: nothing, no error
  seconds(4.1);
  EXPECT_EQ(world->log().errorCount(), 0u);
}

}  // namespace
}  // namespace sf::testing
