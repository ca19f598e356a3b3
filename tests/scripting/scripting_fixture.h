#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf::testing {

// A world with every component registered and no scene; frames of 1/60 s.
class ScriptWorld : public test::GameTest {
 protected:
  ScriptWorld() : GameTest(test::shippedConfig()) {}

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
};

}  // namespace sf::testing
