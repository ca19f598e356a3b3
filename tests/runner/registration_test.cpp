#include <gtest/gtest.h>

#include <set>

#include "app/runner/registration.h"
#include "platform/world.h"
#include "support/test_world.h"

namespace sf {
namespace {

// Every registered class once by name, and each one survives being placed
// on an object with its fields at their defaults (every reference empty),
// run for a while, deactivated and destroyed.
TEST(Registry, EveryClassRunsWithEmptyReferences) {
  Registry registry;
  registerAll(registry);
  ASSERT_FALSE(registry.classes().empty());
  std::set<std::string> names;
  for (const auto& cls : registry.classes()) {
    EXPECT_TRUE(names.insert(cls->name).second) << cls->name << " registered twice";
    EXPECT_EQ(registry.find(cls->name), cls.get());
  }
  for (const auto& cls : registry.classes()) {
    if (!cls->create) continue;
    SCOPED_TRACE(cls->name);
    const auto made = test::makeWorld(registry);
    World& world = *made;
    SceneObject& o = world.createObject("Host");
    o.addComponent(*cls);
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f);
    o.setActive(false);
    world.step(1.0f / 60.0f);
    o.setActive(true);
    world.destroy(o);
    world.step(1.0f / 60.0f);
    EXPECT_EQ(world.liveComponentCount(), 0u);
  }
}

}  // namespace
}  // namespace sf
