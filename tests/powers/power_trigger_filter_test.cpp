#include <functional>

#include "powers/dragonPowerEnemy.h"
#include "powers/pheonixPowerEnemy.h"
#include "powers/powerActivationCollider.h"
#include "powers/powerColliders.h"
#include "powers_fixture.h"

namespace sf::testing {
namespace {

// The pickups and the enemy powers pair only with the player: a crate, an
// enemy or the caster's own body in their volume costs the physics nothing.
TEST_F(PowersWorld, PowerVolumesPairOnlyWithThePlayer) {
  struct Case {
    const char* what;
    std::function<void(SceneObject&)> add;
  };
  const Case cases[] = {
      {"powerColliders", [](SceneObject& o) { o.addComponent<powerColliders>().firePower = true; }},
      // No survival level: the pickup stays where it is.
      {"powerActivationCollider",
       [](SceneObject& o) { o.addComponent<powerActivationCollider>().iAmDragonPower = true; }},
      {"dragonPowerEnemy", [](SceneObject& o) { o.addComponent<dragonPowerEnemy>().tagToDetect = "Player"; }},
      {"pheonixPowerEnemy",
       [](SceneObject& o) { o.addComponent<pheonixPowerEnemy>().tagToDetect = "Player"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world->clearScene();
    SceneObject& caster = body("Caster", "Enemy").object();
    caster.addComponent<Character>();
    SceneObject& zone = object("Zone", &caster);
    zone.addComponent<SphereCollider>().isTrigger = true;
    c.add(zone);
    body("Crate", "Untagged");
    body("Bandit", "Enemy");
    body("Hero", "Player");
    world->step(0.02f);  // one fixed step
    EXPECT_EQ(world->physics().triggerPairCount(), 1);
  }
}

}  // namespace
}  // namespace sf::testing
