/*
 * Checks thrown stars from the throw to the hit: switching the throw effect on sends out copies of
 * a template star, which fly at an enemy or end at a wall. thrower() returns the effect still
 * hidden, so a test places its targets first and then shows it.
 */
#include "powers/ShurikenStar.h"
#include "powers/ShurikenThrow.h"
#include "powers_fixture.h"

namespace sf::testing {
namespace {

class ShurikenTest : public PowersWorld {
 protected:
  ShurikenThrow& thrower() {
    // Under an inactive holder, so only the thrown copies run.
    SceneObject& holder = object("Holder");
    holder.setActive(false);
    SceneObject& star = object("Star", &holder);
    star.addComponent<SphereCollider>().isTrigger = true;
    star.addComponent<ShurikenStar>();
    SceneObject& hero = character("Hero");
    SceneObject& fx = object("Throw", &hero);
    fx.transform().localPosition = {0, 1.1f, 0};
    fx.setActive(false);
    auto& t = fx.addComponent<ShurikenThrow>();
    t.star = &star;
    // Two throws, at 0.1 s and 0.3 s later, at 20 damage each: 40 at most.
    t.count = 2;
    t.firstDelay = 0.1f;
    t.interval = 0.3f;
    t.damage = 20;
    return t;
  }
  Character& enemy(const std::string& name, Vec3 at) {
    SceneObject& e = object(name);
    e.setTag("Enemy");
    e.transform().localPosition = at;
    auto& capsule = e.addComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    return e.addComponent<Character>();
  }
};

TEST_F(ShurikenTest, StarsFlyAtTheNearestTargetInRange) {
  auto& t = thrower();
  // Near is about 6.7 units away (3 across, 6 ahead), Far is 20.
  Character& near = enemy("Near", {3, 0, 6});
  Character& far = enemy("Far", {0, 0, -20});
  t.object().setActive(true);
  seconds(1.5);
  // Both stars hit the same target: 100 - 2 * 20 = 60.
  EXPECT_EQ(near.currentHealth, 60.0f);
  EXPECT_EQ(far.currentHealth, 100.0f);
}

TEST_F(ShurikenTest, HidingTheEffectStopsTheThrowsAndAWallStopsAStar) {
  auto& t = thrower();
  SceneObject& wall = object("Wall");
  wall.transform().localPosition = {0, 1, 4};
  wall.addComponent<BoxCollider>().size = {6, 3, 0.5f};
  Character& behind = enemy("Behind", {0, 0, 6});
  std::vector<ShurikenStar*> stars;
  t.object().setActive(true);
  // Between the first throw at 0.1 s and the second at 0.4 s, so one star is in flight. The
  // template under its inactive holder is not counted.
  seconds(0.2);
  world->findObjectsOfType(stars);
  EXPECT_EQ(stars.size(), 1u);
  t.object().setActive(false);
  seconds(1.5);
  EXPECT_EQ(behind.currentHealth, 100.0f);
  stars.clear();
  world->findObjectsOfType(stars);
  EXPECT_TRUE(stars.empty());
}

}  // namespace
}  // namespace sf::testing
