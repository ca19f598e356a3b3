/*
 * Checks how component classes are registered and how loose words become argument values. Adding a
 * class files it under its bare name, without the namespace, and notes which callbacks it
 * overrides; a name already taken is refused with a logic_error. guessArg turns a word into a
 * Value whose bool, int and float fields are filled together.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "core_fixture.h"

namespace sf {
namespace one {
// Two classes in different namespaces share the name Twin, to provoke the clash.
class Twin final : public Component {
 public:
  static void reflect(ClassBuilder<Twin>& c) {}
};
}  // namespace one
namespace two {
class Twin final : public Component {
 public:
  void update() override {}
  static void reflect(ClassBuilder<Twin>& c) {}
};
}  // namespace two

namespace {

// Overrides through a base count for the derived class too.
class Ticking : public Component {
 public:
  void update() override {}
  void triggerEnter(Collider&) override {}
};
class TickingChild final : public Ticking {
 public:
  void created() override {}
  static void reflect(ClassBuilder<TickingChild>& c) {}
};

TEST(Registry, NamesEachClassAfterItselfAndRecordsItsHooks) {
  Registry r;
  r.add<test::Probe>();
  r.add<TickingChild>();
  r.add<one::Twin>();
  ASSERT_NE(r.find("Probe"), nullptr);
  EXPECT_EQ(r.find("Probe"), r.find<test::Probe>());
  const ClassInfo* child = r.find("TickingChild");
  ASSERT_NE(child, nullptr);
  // created comes from TickingChild itself, the other two from Ticking.
  EXPECT_EQ(child->hooks, unsigned(HookCreated | HookUpdate | HookTriggerEnter));
  EXPECT_EQ(r.find("Twin")->hooks, 0u);
  EXPECT_EQ(r.find("Probe")->hooks,
            unsigned(HookCreated | HookEnabled | HookStarted | HookUpdate | HookDisabled | HookDestroyed));
}

TEST(Registry, RefusesAClassTwiceAndTwoClassesOfOneName) {
  Registry r;
  r.add<one::Twin>();
  // Caught by hand rather than with EXPECT_THROW, since the message text is compared too.
  try {
    r.add<two::Twin>();
    FAIL() << "a second class named Twin was accepted";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "component class \"Twin\" is registered twice");
  }
  EXPECT_THROW(r.add<one::Twin>(), std::logic_error);
  // A refused add leaves the first registration as it was.
  EXPECT_EQ(r.classes().size(), 1u);
  EXPECT_EQ(r.find("Twin")->type, std::type_index(typeid(one::Twin)));
}

// A word for a receiver not known in advance fills every number it can, and
// one past an int's range gives the int's end (never an undefined cast).
TEST(Registry, GuessedValuesFillEveryNumber) {
  // -2.5 is cut towards zero to -2, and 1e30 stops at INT_MAX. A quoted 7 stays a String, with 0
  // and false in the other fields.
  struct Case {
    const char* text;
    bool quoted;
    ValueKind kind;
    int i;
    float f;
    bool b;
  } cases[] = {
      {"true", false, ValueKind::Bool, 1, 1.0f, true},
      {"7", false, ValueKind::Int, 7, 7.0f, true},
      {"-2.5", false, ValueKind::Float, -2, -2.5f, true},
      {"1e30", false, ValueKind::Float, INT_MAX, 1e30f, true},
      {"-1e30", false, ValueKind::Float, INT_MIN, -1e30f, true},
      {"7", true, ValueKind::String, 0, 0.0f, false},
      {"word", false, ValueKind::String, 0, 0.0f, false},
  };
  for (const Case& c : cases) {
    const Value v = guessArg(c.text, c.quoted);
    EXPECT_EQ(v.kind, c.kind) << c.text;
    EXPECT_EQ(v.i, c.i) << c.text;
    EXPECT_EQ(v.f, c.f) << c.text;
    EXPECT_EQ(v.b, c.b) << c.text;
  }
}

}  // namespace
}  // namespace sf
