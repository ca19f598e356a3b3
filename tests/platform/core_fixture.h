#pragma once

// Small components and a world for the engine core tests: each probe writes
// its callbacks into a shared journal so a test can compare the order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/world.h"

namespace sf::test {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public Component {
 public:
  std::string label = "probe";
  int pings = 0;
  int pongs = 0;
  int lastArg = 0;
  bool destroyOwnObjectOnUpdate = false;
  Ref<SceneObject> destroyOnDestroyed;  // destroyed from destroyed()
  Ref<SceneObject> deactivateOnEnabled;
  Ref<SceneObject> watchOnDestroyed;  // destroyed() notes whether it still reads
  bool spawnOnDestroyed = false;      // destroyed() makes a new root "Late"

  static void reflect(ClassBuilder<Probe>& c) {
    c.field("label", &Probe::label)
        .field("pings", &Probe::pings)
        .op("ping", &Probe::ping)
        .op("pong", &Probe::pong)
        .op("pingWith", &Probe::pingWith)
        .op("again", &Probe::again);
  }

  void ping() { ++pings; }
  void pong() { ++pongs; }
  void pingWith(int v) { lastArg = v; }
  // Schedules itself with no delay: must run once a frame, not hang the frame.
  void again() {
    ++pings;
    invoke("again", 0.0f);
  }

  void created() override { log("created"); }
  void enabled() override {
    log("enabled");
    if (SceneObject* o = deactivateOnEnabled.get()) o->setActive(false);
  }
  void started() override { log("started"); }
  void update() override {
    if (destroyOwnObjectOnUpdate) world().destroy(object());
  }
  void disabled() override { log("disabled"); }
  void destroyed() override {
    log("destroyed");
    if (SceneObject* o = destroyOnDestroyed.get()) world().destroy(*o);
    if (watchOnDestroyed.anchorPtr()) log(watchOnDestroyed ? "watch:present" : "watch:gone");
    if (spawnOnDestroyed) {
      SceneObject& late = world().createDormant("Late");
      late.addComponent<Probe>().label = "late";
      late.wake();
    }
  }

 private:
  void log(const char* what) { journal().push_back(label + "." + what); }
};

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
    world_ = std::make_unique<World>(registry_, WorldConfig{});
    world_->log().setEcho(false);
    journal().clear();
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
  // The journal so far, emptied.
  std::vector<std::string> take() { return std::exchange(journal(), {}); }

  Registry registry_;
  std::unique_ptr<World> world_;
};

}  // namespace sf::test
