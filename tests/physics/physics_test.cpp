/*
 * Drives physics through a whole World and checks two things: which trigger events arrive and in
 * what order, and what rays, sweeps, probes and overlap queries find. The fixture makes a fresh
 * world for a test, body() places a collider and by default a Recorder beside it, and step() runs
 * fixed steps that turn overlaps into callbacks. Recorders append to one shared journal, which
 * take() reads and empties, so an expectation covers only the events since the last take(). Query
 * tests instead place shapes, bring the poses up to date with syncTransforms() or step(), and
 * compare hits with distances worked out by hand.
 */
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/registration.h"
#include "platform/world.h"
#include "support/test_world.h"

namespace sf {
namespace {

// One list shared by the recorders, so the order of entries is the order of callbacks across
// objects. It outlives a single test, which is why the fixture clears it.
std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Writes each trigger callback as "label.kind:other" and can misbehave on
// enter the way game code does. Reacts to everything unless `filtered`.
class Recorder final : public Component {
 public:
  std::string label;
  // These three lists are acted on at every enter and are not emptied afterwards, in the order
  // destroy, deactivate, activate.
  std::vector<Ref<SceneObject>> destroyOnEnter;
  std::vector<Ref<SceneObject>> deactivateOnEnter;
  std::vector<Ref<SceneObject>> activateOnEnter;
  bool filtered = false;
  // The tags and the two flags below count only while `filtered` is set. With `filtered` set and
  // no tags, the recorder reacts to nothing.
  std::vector<std::string> tags;
  bool ownBody = false;
  bool triggers = false;

  // Tests change the filter fields between steps without telling physics, and expect the next step
  // to go by the new values.
  void triggerFilter(TriggerFilter& f) const override {
    if (!filtered) return f.everything();
    f.tags(tags);
    if (ownBody) f.ownBody();
    if (triggers) f.triggers();
  }

  static void reflect(ClassBuilder<Recorder>& c) { c.field("label", &Recorder::label); }

  void triggerEnter(Collider& other) override {
    // Logged before any side effect, so the enter is on record even when the lists below switch
    // off or destroy this recorder's own object.
    note("enter", other);
    for (auto& r : destroyOnEnter) {
      if (r) world().destroy(*r);
    }
    for (auto& r : deactivateOnEnter) {
      if (r) r->setActive(false);
    }
    for (auto& r : activateOnEnter) {
      if (r) r->setActive(true);
    }
  }
  void triggerStay(Collider& other) override { note("stay", other); }
  void triggerExit(Collider& other) override { note("exit", other); }

 private:
  void note(const char* kind, Collider& other) {
    journal().push_back(label + "." + kind + ":" + other.object().name());
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // The registry is filled, Recorder included, before the world is built from it. Clearing the
  // journal last drops whatever an earlier test left behind.
  PhysicsTest() {
    registerAll(registry_);
    registry_.add<Recorder>();
    world_ = test::makeWorld(registry_, WorldConfig{});
    journal().clear();
  }

  World& world() { return *world_; }
  Physics& physics() { return world_->physics(); }
  // One frame of exactly one fixed step.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world_->step(0.02f);
  }
  // Moves the log out and leaves an empty one, so a second call without a step between gives an
  // empty list.
  std::vector<std::string> take() { return std::exchange(journal(), {}); }

  // Creates a root object, so world().find("/" + name) reaches it later. The label equals the
  // object's name, which lets journal entries be read as names on both sides. Pass record = false
  // for a body whose own side should stay out of the journal.
  template <class C>
  C& body(const std::string& name, Vec3 pos, bool trigger = false, bool record = true) {
    SceneObject& o = world_->createObject(name);
    o.transform().localPosition = pos;
    C& c = o.addComponent<C>();
    c.isTrigger = trigger;
    if (record) o.addComponent<Recorder>().label = name;
    return c;
  }

  // Members are destroyed in reverse order, so the world goes before the registry it was made
  // from. Keep this order.
  Registry registry_;
  std::unique_ptr<World> world_;
};

using Log = std::vector<std::string>;

TEST_F(PhysicsTest, EnterStayExitFollowMovementOnBothSides) {
  auto& sensor = body<SphereCollider>("Sensor", {0, 0, 0}, true);
  sensor.radius = 1.0f;
  auto& crate = body<BoxCollider>("Crate", {5, 0, 0});
  step();
  EXPECT_EQ(take(), Log{});

  crate.transform().localPosition = {1.4f, 0, 0};  // box face at 0.9: inside
  step();
  // The trigger's side is expected first, then the visitor's. A solid hears about the trigger as
  // well, not only the other way round.
  EXPECT_EQ(take(), (Log{"Sensor.enter:Crate", "Crate.enter:Sensor"}));
  step();
  EXPECT_EQ(take(), (Log{"Sensor.stay:Crate", "Crate.stay:Sensor"}));

  // Rotated 45 degrees the corner reaches 1.4 - 0.707: still inside.
  crate.transform().localPosition = {1.6f, 0, 0};
  // With its centre at 1.6 and a half diagonal of 0.707, the turned corner is at 0.893, within the
  // radius of 1. Unturned, the face would be at 1.1 and outside, so this step passes only if
  // rotation counts.
  crate.transform().setEulerAngles({0, 45, 0});
  step();
  EXPECT_EQ(take(), (Log{"Sensor.stay:Crate", "Crate.stay:Sensor"}));

  crate.transform().localPosition = {3, 0, 0};
  step();
  EXPECT_EQ(take(), (Log{"Sensor.exit:Crate", "Crate.exit:Sensor"}));
  step();
  EXPECT_EQ(take(), Log{});
  // The pair itself must be gone after the exit, not merely quiet.
  EXPECT_EQ(physics().triggerPairCount(), 0);
}

TEST_F(PhysicsTest, ShapesAndScaleDecideOverlap) {
  struct Case {
    const char* what;
    Collider::Shape shape;
    Vec3 pos;
    Vec3 scale;
    bool inside;
  };
  // The sensor has radius 1. The capsule at y -1.9 has its top at -0.9, just above the sensor's
  // bottom at -1; scaled by 2 it is 4 tall, so from -2.9 it again tops out at -0.9. The box at
  // (1.45, 1.45) has its corner at (0.95, 0.95), 1.34 away: its bounds overlap the sensor's but
  // the shapes do not. The box scaled by 4 has its face at 2.5 - 2 = 0.5.
  const Case cases[] = {
      {"sphere touching", Collider::Shape::Sphere, {1.9f, 0, 0}, {1, 1, 1}, true},
      {"sphere apart", Collider::Shape::Sphere, {2.1f, 0, 0}, {1, 1, 1}, false},
      {"scaled sphere reaches", Collider::Shape::Sphere, {2.4f, 0, 0}, {3, 1, 1}, true},
      {"capsule top cap", Collider::Shape::Capsule, {0, -1.9f, 0}, {1, 1, 1}, true},
      {"capsule beside", Collider::Shape::Capsule, {1.6f, 0, 0}, {1, 1, 1}, false},
      {"tall capsule", Collider::Shape::Capsule, {0, -2.9f, 0}, {1, 2, 1}, true},
      {"box corner off", Collider::Shape::Box, {1.45f, 1.45f, 0}, {1, 1, 1}, false},
      {"scaled box", Collider::Shape::Box, {2.5f, 0, 0}, {4, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world().clearScene();
    // Drops the enters logged by the case before, which the count check below never reads.
    take();
    body<SphereCollider>("Sensor", {0, 0, 0}, true).radius = 1.0f;
    Collider* other = nullptr;
    switch (c.shape) {
      case Collider::Shape::Sphere:
        other = &body<SphereCollider>("Other", c.pos);  // radius 0.5 at scale 1
        static_cast<SphereCollider*>(other)->radius = 1.0f;
        break;
      case Collider::Shape::Capsule:
        other = &body<CapsuleCollider>("Other", c.pos);  // radius 0.5, height 2
        break;
      case Collider::Shape::Box:
        other = &body<BoxCollider>("Other", c.pos);  // 1 x 1 x 1
        break;
    }
    // Set before the first step, so the only test of the pair already uses the scaled shape.
    other->transform().localScale = c.scale;
    step();
    EXPECT_EQ(physics().triggerPairCount(), c.inside ? 1 : 0);
  }
}

// The zone reaches 1 from the origin. Near and Pole come to 1.4 - 0.5 = 0.9 and are inside.
// FarTurned's corner stops at 1.89 and FarPole at 1.1, so both stay out.
TEST_F(PhysicsTest, BoxTriggerAgainstBoxesAndCapsules) {
  body<BoxCollider>("Zone", {0, 0, 0}, true).size = {2, 2, 2};
  body<BoxCollider>("Near", {1.4f, 0, 0}, false, false);
  body<CapsuleCollider>("Pole", {0, 0, 1.4f}, false, false);
  body<BoxCollider>("Turned", {2.2f, 0, 2.2f}, false, false).transform().setEulerAngles({0, 45, 0});
  body<BoxCollider>("FarTurned", {-2.6f, 0, 0}, false, false).transform().setEulerAngles({0, 45, 0});
  body<CapsuleCollider>("FarPole", {0, 0, -1.6f}, false, false);
  step();
  EXPECT_EQ(physics().triggerPairCount(), 2);
  // Turned has a face towards the zone's corner, which lies 1.414 out along the diagonal. From
  // (2.2, 2.2) that face is at 3.11 - 0.5 = 2.61; from (1.2, 1.2) it is at 1.70 - 0.5 = 1.20, past
  // the corner, which adds the third pair.
  world().find("/Turned")->transform().localPosition = {1.2f, 0, 1.2f};
  step();
  EXPECT_EQ(physics().triggerPairCount(), 3);
}

TEST_F(PhysicsTest, TwoTriggersPairOnceAndSameObjectNever) {
  auto& a = body<SphereCollider>("A", {0, 0, 0}, true);
  body<BoxCollider>("B", {0.8f, 0, 0}, true);
  // A solid on the sensor's own object is not its own visitor.
  auto& solo = body<SphereCollider>("Solo", {20, 0, 0}, true);
  solo.object().addComponent<CapsuleCollider>();
  step();
  // Each side hears one enter although both are triggers, so the pair is not reported once per
  // trigger. Solo logs nothing despite its overlapping capsule.
  EXPECT_EQ(take(), (Log{"A.enter:B", "B.enter:A"}));
  (void)a;
}

TEST_F(PhysicsTest, DeactivatedSideLeavesWithExitForTheSurvivorOnly) {
  body<SphereCollider>("Sensor", {0, 0, 0}, true);
  auto& guest = body<SphereCollider>("Guest", {0.5f, 0, 0});
  step();
  take();
  guest.object().setActive(false);
  step();
  // The deactivated side gets no callback of its own, while the side that stays active is told.
  EXPECT_EQ(take(), Log{"Sensor.exit:Guest"});
  guest.object().setActive(true);
  step();
  // Guest never moved, yet coming back counts as a new arrival: both sides get an enter, not a
  // stay.
  EXPECT_EQ(take(), (Log{"Sensor.enter:Guest", "Guest.enter:Sensor"}));

  // The sensor goes away: the guest, still active, hears it leave.
  world().find("/Sensor")->setActive(false);
  step();
  EXPECT_EQ(take(), Log{"Guest.exit:Sensor"});
}

// A trigger switched back on by another trigger's callback, with a visitor
// standing in it, meets the visitor again at the next step.
TEST_F(PhysicsTest, TriggerSwitchedOnFromACallbackEntersWhatIsInside) {
  body<SphereCollider>("Sensor", {0, 0, 0}, true);
  body<SphereCollider>("Guest", {0.5f, 0, 0});
  body<SphereCollider>("Switch", {10, 0, 0}, true);
  // Chains the two triggers: whatever enters Switch turns Sensor on from inside a callback, while
  // physics is still delivering events.
  world().find("/Switch")->getComponent<Recorder>()->activateOnEnter = {world().find("/Sensor")};
  auto& foot = body<SphereCollider>("Foot", {20, 0, 0}, false, false);
  step();
  EXPECT_EQ(take(), (Log{"Sensor.enter:Guest", "Guest.enter:Sensor"}));
  world().find("/Sensor")->setActive(false);
  step();
  EXPECT_EQ(take(), Log{"Guest.exit:Sensor"});
  foot.transform().localPosition = {10, 0, 0};
  step();
  // Sensor is active again from this callback on, but its meeting with Guest must not show up in
  // the same step.
  EXPECT_EQ(take(), Log{"Switch.enter:Foot"});
  step();
  EXPECT_EQ(take(), (Log{"Sensor.enter:Guest", "Guest.enter:Sensor", "Switch.stay:Foot"}));
}

TEST_F(PhysicsTest, DestroyedSideLeavesSilently) {
  body<SphereCollider>("Sensor", {0, 0, 0}, true);
  auto& guest = body<SphereCollider>("Guest", {0.5f, 0, 0});
  step();
  take();
  world().destroy(guest.object());
  step();  // destroyed at the end of this frame; its last stay still ran
  EXPECT_EQ(take(), (Log{"Sensor.stay:Guest", "Guest.stay:Sensor"}));
  step();
  // Unlike deactivation, destruction sends the survivor no exit. Code that counts visitors by
  // enter and exit has to allow for that.
  EXPECT_EQ(take(), Log{});
  EXPECT_EQ(physics().triggerPairCount(), 0);
}

TEST_F(PhysicsTest, CallbacksThatDestroyOrDeactivateStopLaterCalls) {
  body<SphereCollider>("Sensor", {0, 0, 0}, true);
  auto& first = body<SphereCollider>("First", {0.5f, 0, 0});
  auto& second = body<SphereCollider>("Second", {-0.5f, 0, 0});
  auto* rec = world().find("/Sensor")->getComponent<Recorder>();
  // On its first enter the sensor destroys both visitors and switches the
  // second one off before its enter is delivered.
  rec->destroyOnEnter = {&first.object(), &second.object()};
  // Destruction waits for the end of the frame, so a destroyed visitor can still get its own
  // enter. Deactivation takes effect at once, and that is what keeps Second silent.
  rec->deactivateOnEnter = {&second.object()};
  step();
  const Log got = take();
  // Whichever came first was entered from the sensor side and, still active,
  // hears the sensor; the second never enters.
  ASSERT_EQ(got.size(), 2u);
  // rfind with position 0 can match only at the start of the string, so this is a test for the
  // prefix. The visitor's name is then cut out from behind it.
  EXPECT_EQ(got[0].rfind("Sensor.enter:", 0), 0u);
  const std::string visitor = got[0].substr(std::string("Sensor.enter:").size());
  EXPECT_EQ(got[1], visitor + ".enter:Sensor");
  step(3);
  // Neither the finished pair nor the one that never began may produce a late stay or exit.
  EXPECT_EQ(take(), Log{});
  EXPECT_EQ(physics().triggerPairCount(), 0);
}

TEST_F(PhysicsTest, SensorDeactivatingItselfInEnterStopsItsOtherEvents) {
  auto& sensor = body<SphereCollider>("Sensor", {0, 0, 0}, true);
  body<SphereCollider>("First", {0.5f, 0, 0});
  body<SphereCollider>("Second", {-0.5f, 0, 0});
  // Sensor goes inactive during its first enter, before the other visitor's pair has been
  // delivered.
  world().find("/Sensor")->getComponent<Recorder>()->deactivateOnEnter = {&sensor.object()};
  step();
  const Log got = take();
  // The visitor it entered hears the enter and later the exit; the other
  // never meets it.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].rfind("Sensor.enter:", 0), 0u);
  const std::string visitor = got[0].substr(std::string("Sensor.enter:").size());
  EXPECT_EQ(got[1], visitor + ".enter:Sensor");
  step();
  // Only the visitor that was entered gets an exit. One for the other would be an exit without an
  // enter.
  EXPECT_EQ(take(), Log{visitor + ".exit:Sensor"});
}

// A sensor on a character's child, reacting to "Enemy": never its own body,
// another trigger or an untagged crate unless it asks; a trigger nobody
// handles pairs with nothing.
TEST_F(PhysicsTest, FilteredTriggerPairsOnlyWithWhatItsHandlersReactTo) {
  struct Case {
    bool ownBody, triggers;
    Log entered;
  };
  const Case cases[] = {
      {false, false, {"Sensor.enter:Friend"}},
      {true, false, {"Sensor.enter:Self", "Sensor.enter:Friend"}},
      {false, true, {"Sensor.enter:Friend", "Sensor.enter:Zone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ownBody " << c.ownBody << " triggers " << c.triggers);
    world().clearScene();
    take();
    auto& self = body<CapsuleCollider>("Self", {0, 0, 0}, false, false);
    self.object().setTag("Enemy");
    // Made directly rather than with body(), which creates root objects only. As a child left at
    // its default position it sits right on Self, so its parent's capsule is inside it from the
    // start.
    SceneObject& sensor = world().createObject("Sensor", &self.object());
    sensor.addComponent<SphereCollider>().isTrigger = true;
    sensor.getComponent<SphereCollider>()->radius = 2.0f;
    auto& rec = sensor.addComponent<Recorder>();
    rec.label = "Sensor";
    rec.filtered = true;
    rec.tags = {"Enemy"};
    rec.ownBody = c.ownBody;
    rec.triggers = c.triggers;
    body<CapsuleCollider>("Friend", {1.5f, 0, 0}, false, false).object().setTag("Enemy");
    // Overlaps the sensor like Friend does but has no "Enemy" tag, so no case may list it.
    body<BoxCollider>("Crate", {-1.5f, 0, 0}, false, false);
    body<SphereCollider>("Zone", {0, 0, 1.5f}, true, false).object().setTag("Enemy");
    // Idle and Passer overlap far from the sensor. Idle has no recorder, so a pair between them
    // would leave no journal entry and show only in the pair count below.
    body<SphereCollider>("Idle", {0, 0, -10}, true, false);
    body<CapsuleCollider>("Passer", {0, 0, -10}, false, false).object().setTag("Enemy");
    step();
    EXPECT_EQ(take(), c.entered);
    // Comparing the count with the log catches pairs that exist but are never reported.
    EXPECT_EQ(physics().triggerPairCount(), static_cast<int>(c.entered.size()));
  }
}

// Handlers that start to react to a collider already inside (a tag added
// to the list, or given to the collider) do not hear it enter; a started
// pair runs to its exit whatever the filter says meanwhile.
TEST_F(PhysicsTest, WhatIsInsideWhenAFilterGrowsEntersSilently) {
  body<SphereCollider>("Sensor", {0, 0, 0}, true);
  auto& rec = *world().find("/Sensor")->getComponent<Recorder>();
  rec.filtered = true;
  auto& guest = body<SphereCollider>("Guest", {0.5f, 0, 0}, false, false);
  guest.object().setTag("Enemy");
  auto& other = body<SphereCollider>("Other", {-0.5f, 0, 0}, false, false);
  step(2);
  // Both visitors overlap the sensor, but an empty tag list accepts neither, so no pair is made.
  EXPECT_EQ(physics().triggerPairCount(), 0);

  rec.tags = {"Enemy"};
  step();
  // The pair now exists but starts without an enter, because Guest was already inside when the
  // filter began to accept it. Its first event is the stay one step later.
  EXPECT_EQ(take(), Log{});
  EXPECT_EQ(physics().triggerPairCount(), 1);
  other.object().setTag("Enemy");
  step();
  EXPECT_EQ(take(), Log{"Sensor.stay:Guest"});
  EXPECT_EQ(physics().triggerPairCount(), 2);

  rec.tags.clear();
  guest.transform().localPosition = {5, 0, 0};
  step();
  // With the tags cleared the filter accepts nothing, yet both running pairs go on: Guest still
  // gets its exit and Other its stay.
  EXPECT_EQ(take(), (Log{"Sensor.exit:Guest", "Sensor.stay:Other"}));
  rec.tags = {"Enemy"};
  guest.transform().localPosition = {0.5f, 0, 0};
  step();
  // Guest came from outside this time, with the filter already accepting it, so it does get an
  // enter.
  EXPECT_EQ(take(), (Log{"Sensor.enter:Guest", "Sensor.stay:Other"}));
}

// Pairs keep the outcome of their last exact test while neither side moved
// far enough to change it. Shapes wandering at mixed speeds, turning boxes
// among them, are inside the sensor at each step exactly when an uncached
// overlap query says so.
TEST_F(PhysicsTest, CachedOverlapsFollowShapesAtAnySpeed) {
  body<SphereCollider>("Sensor", {0, 0, 0}, true).radius = 2.0f;
  std::vector<Collider*> walkers;
  walkers.push_back(&body<SphereCollider>("Ball", {4, 0, 0}, false, false));
  walkers.push_back(&body<CapsuleCollider>("Pole", {0, 0, 4}, false, false));
  walkers.push_back(&body<BoxCollider>("Crate", {-4, 0, 0}, false, false));
  walkers.push_back(&body<BoxCollider>("Slab", {0, 0, -4}, false, false));
  static_cast<BoxCollider*>(walkers.back())->size = {3, 0.5f, 0.5f};
  const float speeds[] = {0.004f, 0.05f, 0.3f, 1.1f};
  // A fixed seed gives the same number sequence on each run, so a failing step can be reproduced.
  std::uint32_t seed = 12345;
  auto random = [&] {
    // Unsigned arithmetic wraps by definition. The top 24 bits fit a float exactly and map to [-1,
    // 1): 0 gives -1 and 2^23 gives 0.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
  };
  std::vector<Collider*> inside;
  for (int i = 0; i < 600; ++i) {
    for (std::size_t k = 0; k < walkers.size(); ++k) {
      Transform& t = walkers[k]->transform();
      // The speed changes every 50 steps and differs between walkers: at first Ball has 0.004 and
      // Slab 1.1, and from step 50 Ball has 0.05 and Slab 0.004. Over 600 steps each walker runs
      // at each speed three times.
      const float speed = speeds[(static_cast<std::size_t>(i / 50) + k) % 4];
      Vec3 p = t.localPosition + Vec3(random(), random() * 0.2f, random()) * speed;
      // Drift back towards the sensor's edge.
      if (glm::length(p) > 3.5f) p *= 0.9f;
      t.localPosition = p;
      if (walkers[k]->shape() == Collider::Shape::Box) t.rotate({0, 40.0f * speed * random(), 0});
    }
    step();
    take();
    // Same centre and radius as the sensor. Triggers are left out by default, so the sensor does
    // not count itself, and its unfiltered recorder makes every solid inside a pair.
    physics().overlapSphere({0, 0, 0}, 2.0f, inside);
    ASSERT_EQ(physics().triggerPairCount(), static_cast<int>(inside.size())) << "step " << i;
  }
}

TEST_F(PhysicsTest, RaycastHonoursLayerMaskAndTriggers) {
  auto& nearWall = body<BoxCollider>("Near", {0, 0, 5}, false, false);
  auto& farWall = body<BoxCollider>("Far", {0, 0, 10}, false, false);
  body<SphereCollider>("Zone", {0, 0, 2}, true, false);
  farWall.object().setLayer(3);
  // No step has run since the shapes were placed, so their poses are brought up to date here
  // before the queries.
  physics().syncTransforms();

  RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
  EXPECT_EQ(hit.collider, &nearWall);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  // The direction has length 2, yet the distance stays in world units: 9.5 to the face of Far, not
  // half of it. The mask lets the ray pass Near.
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 2}, 100.0f, hit, layerBit(3)));
  EXPECT_EQ(hit.collider, &farWall);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, layerBit(4)));
  // The near face is at 4.5, so a ray of length 4 ends short of it.
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 4.0f, hit));

  // With triggers included, Zone's surface at 2 - 0.5 = 1.5 comes before the wall.
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, kAllLayers, true));
  EXPECT_EQ(hit.collider->object().name(), "Zone");
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);

  std::vector<RaycastHit> all;
  // Hits come nearest first along the ray. Coming from z 20, Far is met at 9.5 and Near at 14.5,
  // the reverse of their order in z.
  ASSERT_EQ(physics().raycastAll({0, 0, 20}, {0, 0, -1}, 100.0f, all), 2);
  EXPECT_EQ(all[0].collider, &farWall);
  EXPECT_EQ(all[1].collider, &nearWall);
  // The mask removes Far and the flag adds Zone, so the count is again 2, but of different
  // colliders.
  EXPECT_EQ(physics().raycastAll({0, 0, 20}, {0, 0, -1}, 100.0f, all, ~layerBit(3), true), 2);
  EXPECT_EQ(all[0].collider, &nearWall);

  // Moved shapes follow at the next step; a deactivated one is gone.
  nearWall.transform().localPosition = {0, 0, 7};
  step();
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
  nearWall.object().setActive(false);
  // No step or sync follows the deactivation; the query must leave the collider out straight away.
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
  EXPECT_EQ(hit.collider, &farWall);
}

// Sizes from a post to a field, far apart along one long ray and a long
// sweep: the nearest is found whatever grid cell or size each sits in, and
// a tilted box (Bullet's part of the sweep) competes with the exact ones.
TEST_F(PhysicsTest, LongRaysAndSweepsFindTheNearestOfEverySize) {
  auto& post = body<CapsuleCollider>("Post", {0.3f, 1, 40}, false, false);
  auto& field = body<BoxCollider>("Field", {0, 1, 300}, false, false);
  field.size = {400, 2, 10};
  auto& tilted = body<BoxCollider>("Tilted", {0, 1, 20}, false, false);
  tilted.size = {2, 2, 2};
  tilted.transform().setEulerAngles({30, 0, 20});
  physics().syncTransforms();

  RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, 0, 1}, 1000.0f, hit));
  EXPECT_EQ(hit.collider, &tilted);
  // The last vector is the whole motion, direction and length in one; capsuleCast takes no
  // separate length as raycast does.
  ASSERT_TRUE(physics().capsuleCast({0, 1, 0}, 0.4f, 1.8f, {0, 0, 500}, hit));
  EXPECT_EQ(hit.collider, &tilted);
  // The box's surface lies between 1 and sqrt(3) = 1.73 from its centre at 20, whatever its tilt.
  // With the mover's radius of 0.4, contact must fall between about 17.87 and 18.6.
  EXPECT_GT(hit.distance, 17.0f);
  EXPECT_LT(hit.distance, 19.0f);

  tilted.object().setActive(false);
  ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, 0, 1}, 1000.0f, hit));
  EXPECT_EQ(hit.collider, &post);
  // The ray passes 0.3 beside the post's axis. With radius 0.5 it meets the surface sqrt(0.25 -
  // 0.09) = 0.4 before the axis, at 39.6.
  EXPECT_NEAR(hit.distance, 40.0f - std::sqrt(0.25f - 0.09f), 1e-4f);
  ASSERT_TRUE(physics().capsuleCast({0, 1, 0}, 0.4f, 1.8f, {0, 0, 500}, hit));
  EXPECT_EQ(hit.collider, &post);
  // For the sweep the two radii add up to 0.9, which gives 40 - sqrt(0.72), about 39.15.
  EXPECT_NEAR(hit.distance, 40.0f - std::sqrt(0.81f - 0.09f), 1e-4f);

  post.object().setActive(false);
  ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, 0, 1}, 1000.0f, hit));
  EXPECT_EQ(hit.collider, &field);
  EXPECT_NEAR(hit.distance, 295.0f, 1e-3f);
  EXPECT_FALSE(physics().raycast({0, 1, 0}, {0, 0, 1}, 290.0f, hit));
  ASSERT_TRUE(physics().capsuleCast({0, 1, 0}, 0.4f, 1.8f, {0, 0, 500}, hit));
  // The front face is at 300 - 5 = 295, and the mover's radius of 0.4 touches it that much sooner.
  EXPECT_NEAR(hit.distance, 294.6f, 1e-3f);
}

TEST_F(PhysicsTest, OverlapSphereFindsSolidsByExactShape) {
  auto& ball = body<SphereCollider>("Ball", {2, 0, 0}, false, false);
  auto& pillar = body<CapsuleCollider>("Pillar", {0, 0, 2.2f}, false, false);
  auto& crate = body<BoxCollider>("Crate", {-1.8f, 0, -1.8f}, false, false);  // corner 1.84 away
  body<SphereCollider>("Zone", {0, 0, 0}, true, false);
  crate.object().setLayer(2);
  physics().syncTransforms();

  std::vector<Collider*> out;
  // The nearest points are at 1.5 for Ball, 1.7 for Pillar and 1.84 for Crate, so growing the
  // radius from 1.55 to 1.75 to 2 takes in one more each time.
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 1.55f, out), 1);
  EXPECT_EQ(out[0], &ball);
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 1.75f, out), 2);
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 2.0f, out), 3);
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 2.0f, out, ~layerBit(2)), 2);
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 2.0f, out, kAllLayers, true), 4);
  (void)pillar;
}

// A tagged query keeps what a tag test of each hit would keep, also for a
// tag set since the last step and for tags past the 63rd, which share a bit.
TEST_F(PhysicsTest, OverlapSphereByTagKeepsOnlyThatTag) {
  const QueryTag enemy = physics().queryTag("Enemy");  // a bit of its own
  // Uses up the tags with a bit of their own, so that tag68 and tag69 end up on the shared one.
  for (int i = 0; i < 70; ++i) physics().queryTag("tag" + std::to_string(i));
  auto tagged = [&](const char* name, const char* tag, Vec3 pos, bool trigger = false) -> Collider& {
    auto& c = body<SphereCollider>(name, pos, trigger, false);
    c.object().setTag(tag);
    return c;
  };
  auto& a = tagged("A", "Enemy", {1, 0, 0});
  auto& b = tagged("B", "Untagged", {-1, 0, 0});
  auto& c = tagged("C", "Enemy", {0, 0, 1});
  c.object().setLayer(2);
  tagged("Zone", "Enemy", {0, 0, -1}, true);
  auto& late = tagged("Late", "tag69", {0, 1, 0});
  tagged("Other", "tag68", {0, -1, 0});
  step();
  std::vector<Collider*> out;
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 2.0f, out, enemy), 2);
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 2.0f, out, enemy, ~layerBit(2)), 1);
  EXPECT_EQ(out, std::vector<Collider*>{&a});
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 2.0f, out, enemy, kAllLayers, true), 3);
  // Other carries tag68, which shares the bit with tag69. A result of 1 shows that the bit alone
  // does not decide a match.
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 2.0f, out, physics().queryTag("tag69")), 1);
  EXPECT_EQ(out, std::vector<Collider*>{&late});
  b.object().setTag("Enemy");  // no step since
  // B now counts along with A and C, so the query must see tag changes made between steps.
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 2.0f, out, enemy), 3);
  auto& fresh = tagged("Fresh", "Enemy", {0, 0, 0});  // not stepped yet
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 2.0f, out, enemy), 4);
  // A tag that no collider carries finds nothing.
  EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 2.0f, out, physics().queryTag("Nobody")), 0);
  (void)fresh;
}

// The ground probe finds what a downward ray finds, from the exact shapes.
TEST_F(PhysicsTest, ProbeDownMeetsWhatARayMeets) {
  auto& ground = body<BoxCollider>("Ground", {0, -3.5f, 0}, false, false);
  ground.size = {40, 1, 40};
  auto& ball = body<SphereCollider>("Ball", {0, 0, 0}, false, false);
  ball.radius = 1.0f;
  auto& post = body<CapsuleCollider>("Post", {5, 0, 0}, false, false);  // segment y -0.5..0.5, radius 0.5
  auto& log = body<CapsuleCollider>("Log", {8, 0, 0}, false, false);
  log.transform().setEulerAngles({0, 0, 90});
  auto& turned = body<BoxCollider>("Turned", {-5, 0, 0}, false, false);
  turned.size = {2, 2, 2};
  turned.transform().setEulerAngles({0, 45, 0});
  auto& tilted = body<BoxCollider>("Tilted", {-9, 0, 0}, false, false);
  tilted.size = {2, 2, 2};
  tilted.transform().setEulerAngles({30, 0, 0});
  physics().syncTransforms();
  struct Case {
    const char* what;
    Vec3 from;
    float length;
    const Collider* expected;
    float distance;  // < 0: compare with the ray's
    const SceneObject* ignore;
  };
  // Ground's top is at y -3, so from y 2 the drop is 5. The ball at x 0.6 is 0.8 high, giving 3 -
  // 0.8 = 2.2. On the post, 0.3 off the axis, the cap rises 0.4 above the segment's end at 0.5,
  // giving 3 - 0.9 = 2.1. A probe that starts inside the ball passes out through it and lands on
  // the ground at 3.5.
  const Case cases[] = {
      {"flat ground", {3, 2, 12}, 10, &ground, 5.0f, nullptr},
      {"sphere top", {0.6f, 3, 0}, 10, &ball, 2.2f, nullptr},
      {"capsule cap", {5.3f, 3, 0}, 10, &post, 2.1f, nullptr},
      {"lying capsule", {8.4f, 3, 0.2f}, 10, &log, 3.0f - std::sqrt(0.21f), nullptr},
      {"turned box", {-5, 3, 0.9f}, 10, &turned, 2.0f, nullptr},
      {"tilted box", {-9, 3, 0.3f}, 10, &tilted, -1.0f, nullptr},
      {"from inside the ball", {0.1f, 0.5f, 0}, 10, &ground, 3.5f, nullptr},
      {"ignoring the ball", {0, 3, 0}, 10, &ground, 6.0f, &ball.object()},
      {"too short", {0, 3, 0}, 1.5f, nullptr, 0.0f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit probe, ray;
    const bool got = physics().probeDown(c.from, c.length, probe, kAllLayers, c.ignore);
    // The same query as a general ray, with the same mask and ignored object, serves as the second
    // answer to compare with.
    const bool rayGot = physics().raycast(c.from, {0, -1, 0}, c.length, ray, kAllLayers, false, c.ignore);
    ASSERT_EQ(got, c.expected != nullptr);
    ASSERT_EQ(rayGot, got);
    if (!got) continue;
    EXPECT_EQ(probe.collider, c.expected);
    EXPECT_EQ(ray.collider, c.expected);
    EXPECT_NEAR(probe.distance, ray.distance, 5e-3f);  // Bullet rounds curved shapes
    if (c.distance >= 0.0f) {
      EXPECT_NEAR(probe.distance, c.distance, 1e-4f);
    }
    // The hit point must lie straight below the start by the reported distance.
    EXPECT_NEAR(probe.point.y, c.from.y - probe.distance, 1e-5f);
  }
}

TEST_F(PhysicsTest, CapsuleCastStopsAtWallsAndIgnoresItsOwner) {
  auto& wall = body<BoxCollider>("Wall", {0, 1, 5}, false, false);
  wall.size = {10, 4, 1};
  auto& self = body<CapsuleCollider>("Self", {0, 1, 0}, false, false);
  physics().syncTransforms();

  RaycastHit hit;
  // The sweep starts right inside Self, which has to be ignored for the wall to be the hit. The
  // wall's face is at 4.5 and the mover's radius is 0.5, so contact comes at 4.
  ASSERT_TRUE(physics().capsuleCast({0, 1, 0}, 0.5f, 2.0f, {0, 0, 10}, hit, kAllLayers, &self.object()));
  EXPECT_EQ(hit.collider, &wall);
  EXPECT_NEAR(hit.distance, 4.0f, 0.05f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);
  EXPECT_FALSE(physics().capsuleCast({0, 1, 0}, 0.5f, 2.0f, {0, 0, -3}, hit, kAllLayers, &self.object()));
  // Moving 3 brings the capsule's front only to 3.5, still short of the wall at 4.5.
  EXPECT_FALSE(physics().capsuleCast({0, 1, 0}, 0.5f, 2.0f, {0, 0, 3}, hit, kAllLayers, &self.object()));
}

}  // namespace
}  // namespace sf
