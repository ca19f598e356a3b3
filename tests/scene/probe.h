/*
 * Gives the loader tests a component whose reflected fields can be filled from a scene file and
 * then read back directly. Its callbacks append lines to one static journal, so their order can be
 * compared across objects and after a component is destroyed. The operations leave their traces in
 * hits, lastInt and lastObj, and fire() reaches them through the onHit event. Two fields make
 * callbacks load scenes: addOnCreate from created() and loadOnUpdate from update().
 */
#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace sf::test {

// A component with a field of every kind the loader reads, and operations
// that record how they were called.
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
  std::string label;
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

  int hits = 0;
  int lastInt = 0;
  std::string lastObj;

  // One vector shared by the probes of every world in the process, so a test that checks it from
  // index 0 needs it cleared first.
  static std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
  }

  void hit() { ++hits; }
  void takeInt(int v) { lastInt = v; }
  // A null argument is recorded as the text null, which differs from the empty string lastObj
  // starts with.
  void takeObj(SceneObject* o) { lastObj = o ? o->path() : "null"; }
  void fire() { onHit.invoke(&object()); }

  void created() override {
    // Writing the target's path here shows whether references were already wired when created()
    // ran.
    journal().push_back("created " + object().path() + " target=" + (target ? target->path() : "null"));
    if (!addOnCreate.empty()) world().scenes().loadAdditive(addOnCreate);
  }
  void enabled() override { journal().push_back("enabled " + object().path()); }
  void started() override { journal().push_back("started " + object().path()); }
  void update() override {
    if (loadOnUpdate < 0) return;
    const int i = loadOnUpdate;
    // Reset before the load, so a probe that outlives the call does not ask again on its next
    // update.
    loadOnUpdate = -1;
    // Taken while the component is known to be alive; the Ref can still be tested after the load,
    // when a member might be gone.
    const Ref<SceneObject> self = &object();
    World& w = world();
    w.scenes().loadScene(i);
    // Only statics from here: the switch may have destroyed this component.
    journal().push_back(self ? "load requested, still here" : "load requested, gone");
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
        .op("hit", &Probe::hit)
        .op("takeInt", &Probe::takeInt)
        .op("takeObj", &Probe::takeObj)
        .op("fire", &Probe::fire);
  }
};

}  // namespace sf::test
