#pragma once

// The one test component: a field of every kind the loader reads, operations
// that count how they were called, and a journal of its callbacks in the
// world's run state, so that a test can compare their order.
#include <string>
#include <vector>

#include "platform/scene_manager.h"
#include "platform/world.h"

namespace sf::test {

// A callback or a note of a probe: who (its label), where and what.
struct ProbeEvent {
  std::string label;
  std::string path;
  std::string what;    // "created", "enabled", ... or a note
  std::string target;  // created: the target as it was then ("null" for none)
};
struct ProbeJournal {
  std::vector<ProbeEvent> events;
};
inline std::vector<ProbeEvent>& journal(World& world) { return world.runState<ProbeJournal>().events; }

class Probe final : public Component {
 public:
  struct Rec {
    int a = 0;
    float b = 0.0f;
    Ref<SceneObject> who;
    static void reflect(ClassBuilder<Rec>& c) {
      c.field("a", &Rec::a).field("b", &Rec::b).field("who", &Rec::who);
    }
  };
  enum class Mode { A, B, C };

  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  std::string label = "probe";
  Vec2 v2{0.0f};
  Vec3 v3{0.0f};
  Color colour{0.0f};
  Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  Mode mode = Mode::A;
  Ref<SceneObject> target;
  Ref<Probe> peer;
  Ref<Component> part;  // any component, named by type when the object has several
  std::vector<int> ints;
  std::vector<Ref<SceneObject>> objs;
  Rec rec;
  std::vector<Rec> recs;
  Ref<SceneObject> prefab;
  SceneEvent onHit;
  int loadOnUpdate = -1;    // build index to load from update(), once
  std::string addOnCreate;  // scene added from created(), like a level's environment

  // What its operations were told.
  int hits = 0;
  int pings = 0;
  int pongs = 0;
  int deaths = 0;
  int staggers = 0;
  int lastInt = 0;
  std::string lastObj;

  // Callbacks that change the world, for the lifecycle's edge cases.
  bool destroyOwnObjectOnUpdate = false;
  Ref<SceneObject> destroyOnDestroyed;  // destroyed from destroyed()
  Ref<SceneObject> deactivateOnEnabled;
  Ref<SceneObject> watchOnDestroyed;  // destroyed() notes whether it still reads
  bool spawnOnDestroyed = false;      // destroyed() makes a new root "Late"

  void hit() { ++hits; }
  void ping() { ++pings; }
  void pong() { ++pongs; }
  void takeInt(int v) { lastInt = v; }
  void takeObj(SceneObject* o) { lastObj = o ? o->path() : "null"; }
  void fire() { onHit.invoke(&object()); }
  // Schedules itself with no delay: must run once a frame, not hang the frame.
  void again() {
    ++pings;
    invoke(&Probe::again, 0.0f);
  }
  // Answers a character's "Death" and "Stagger" as a scene's listener would.
  void Death() { ++deaths; }
  void Stagger() { ++staggers; }

  void created() override {
    note("created", target ? target->path() : "null");
    if (!addOnCreate.empty()) world().scenes().loadAdditive(addOnCreate);
  }
  void enabled() override {
    note("enabled");
    if (SceneObject* o = deactivateOnEnabled.get()) o->setActive(false);
  }
  void started() override { note("started"); }
  void update() override {
    if (destroyOwnObjectOnUpdate) world().destroy(object());
    if (loadOnUpdate < 0) return;
    const int i = loadOnUpdate;
    loadOnUpdate = -1;
    const Ref<SceneObject> self = &object();
    World& w = world();
    w.scenes().loadScene(i);
    // Only `w` from here: the switch may have destroyed this component.
    journal(w).push_back({"", "", self ? "load requested, still here" : "load requested, gone", ""});
  }
  void disabled() override { note("disabled"); }
  void destroyed() override {
    note("destroyed");
    if (SceneObject* o = destroyOnDestroyed.get()) world().destroy(*o);
    if (watchOnDestroyed.anchorPtr()) note(watchOnDestroyed ? "watch:present" : "watch:gone");
    if (spawnOnDestroyed) {
      SceneObject& late = world().createDormant("Late");
      late.addComponent<Probe>().label = "late";
      late.wake();
    }
  }

  static void reflect(ClassBuilder<Probe>& c) {
    c.field("flag", &Probe::flag)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("v2", &Probe::v2)
        .field("v3", &Probe::v3)
        .field("colour", &Probe::colour)
        .field("turn", &Probe::turn)
        .field("mode", &Probe::mode)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("part", &Probe::part)
        .field("ints", &Probe::ints)
        .field("objs", &Probe::objs)
        .field("rec", &Probe::rec)
        .field("recs", &Probe::recs)
        .field("prefab", &Probe::prefab)
        .field("onHit", &Probe::onHit)
        .field("loadOnUpdate", &Probe::loadOnUpdate)
        .field("addOnCreate", &Probe::addOnCreate)
        .field("hits", &Probe::hits)
        .field("pings", &Probe::pings)
        .op("hit", &Probe::hit)
        .op("ping", &Probe::ping)
        .op("pong", &Probe::pong)
        .op("takeInt", &Probe::takeInt)
        .op("pingWith", &Probe::takeInt)
        .op("takeObj", &Probe::takeObj)
        .op("fire", &Probe::fire)
        .op("again", &Probe::again)
        .op("Death", &Probe::Death)
        .op("Stagger", &Probe::Stagger);
  }

 private:
  void note(const char* what, std::string targetThen = {}) {
    journal(world()).push_back({label, object().path(), what, std::move(targetThen)});
  }
};

}  // namespace sf::test
