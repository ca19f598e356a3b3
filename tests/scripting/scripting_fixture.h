#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/registration.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf::testing {

// A world with every component registered and no scene; frames of 1/60 s.
class ScriptWorld : public ::testing::Test {
 protected:
  ScriptWorld() {
    registerAll(registry);
    WorldConfig config;
    config.contentDir = SF_DEFAULT_CONTENT_DIR;
    world = std::make_unique<World>(registry, config);
    world->log().setEcho(false);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(1.0f / 60.0f);
  }
  // Scaled seconds, whatever the time scale.
  void seconds(double s) {
    const double end = world->time().time + s;
    while (world->time().time < end) world->step(1.0f / 60.0f);
  }

  SceneObject& object(const std::string& name, SceneObject* parent = nullptr) {
    return world->createObject(name, parent);
  }
  // An object with a collider and a tag, as a body entering a trigger.
  Collider& body(const std::string& name, const std::string& tag) {
    SceneObject& o = world->createObject(name);
    o.setTag(tag);
    return o.addComponent<BoxCollider>();
  }

  std::size_t logCount(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& r : world->log().records()) {
      if (r.text.find(text) != std::string::npos) ++n;
    }
    return n;
  }

  // A configured call, as a scene file would write it.
  SceneEvent::Call call(SceneObject& target, const char* component, const char* op) {
    SceneEvent::Call c;
    c.target = &target;
    c.component = registry.find(component);
    c.operation = c.component->op(op);
    return c;
  }

  // What scenes bind by name: a class, its fields in declaration order and
  // operations it must have.
  struct BoundNames {
    const char* cls;
    std::vector<std::string> fields;
    std::vector<std::string> ops;
  };
  void expectBoundNames(const std::vector<BoundNames>& table) const {
    for (const BoundNames& e : table) {
      const ClassInfo* cls = registry.find(e.cls);
      ASSERT_NE(cls, nullptr) << e.cls;
      std::vector<std::string> fields;
      for (const FieldInfo& f : cls->fields) fields.push_back(f.name);
      EXPECT_EQ(fields, e.fields) << e.cls;
      for (const std::string& op : e.ops) EXPECT_NE(cls->op(op), nullptr) << e.cls << "." << op;
    }
  }

  Registry registry;
  std::unique_ptr<World> world;
};

}  // namespace sf::testing
