#pragma once

// Small components and a world for the engine core tests; the probe writes
// its callbacks into the world's journal so a test can compare the order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/world.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace sf::test {

// Fields of every kind that instantiate must copy and remap.
class Holder : public Component {
 public:
  int count = 0;
  float speed = 0.0f;
  std::string text;
  Vec3 offset{0.0f};
  Ref<SceneObject> target;
  Ref<Probe> probe;
  std::vector<Ref<SceneObject>> list;
  SceneEvent onHit;

  static void reflect(ClassBuilder<Holder>& c) {
    c.field("count", &Holder::count)
        .field("speed", &Holder::speed)
        .field("text", &Holder::text)
        .field("offset", &Holder::offset)
        .field("target", &Holder::target)
        .field("probe", &Holder::probe)
        .field("list", &Holder::list)
        .field("onHit", &Holder::onHit);
  }
};

// Counts frames and waits through routines.
class Waiter : public Component {
 public:
  int frames = 0;
  int fixedSteps = 0;
  bool scaledDone = false;
  bool unscaledDone = false;

  static void reflect(ClassBuilder<Waiter>& c) { c.op("waitScaled", &Waiter::waitScaled); }

  Routine waitScaled() {
    co_await Wait{1.0};
    scaledDone = true;
  }
  Routine waitUnscaled() {
    co_await WaitUnscaled{1.0};
    unscaledDone = true;
  }
  Routine eachFrame() {
    for (;;) {
      ++frames;
      co_await NextFrame{};
    }
  }
  void fixedUpdate() override { ++fixedSteps; }
};

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    registry_.add<Probe>();
    registry_.add<Holder>();
    registry_.add<Waiter>();
    world_ = makeWorld(registry_);
  }

  World& world() { return *world_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_->step(1.0f / 60.0f);
  }
  // An object built dormant with a probe per label; wake the root to run
  // the callbacks, the way a scene load does.
  SceneObject& build(std::string name, std::initializer_list<const char*> labels,
                     SceneObject* parent = nullptr) {
    SceneObject& o = world_->createDormant(std::move(name), parent);
    for (const char* l : labels) o.addComponent<Probe>().label = l;
    return o;
  }
  SceneObject& make(std::string name, std::initializer_list<const char*> labels,
                    SceneObject* parent = nullptr) {
    SceneObject& o = build(std::move(name), labels, parent);
    o.wake();
    return o;
  }
  // The journal so far as "label.callback", emptied.
  std::vector<std::string> take() {
    std::vector<std::string> lines;
    for (const ProbeEvent& e : std::exchange(journal(*world_), {})) lines.push_back(e.label + "." + e.what);
    return lines;
  }

  Registry registry_;
  std::unique_ptr<World> world_;
};

}  // namespace sf::test
