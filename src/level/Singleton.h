#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "level/PrefabAttribute.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace sf {

// One shared instance of a component type T per run: found in the scene or
// created, duplicates removed. T derives from Singleton<T>. The state is the
// World's run state, so a new World (a relaunch in the same process) starts
// afresh.
template <class T>
class Singleton : public Component {
 public:
  bool Persistent = false;  // creates the instance when created and survives scene changes

  // Finds or creates the instance; empty once the instance has been destroyed.
  static T* Instance(World& world) {
    State& s = state(world);
    if (!s.Instantiated) CreateInstance(world);
    return s._instance.get();
  }
  static bool Instantiated(World& world) { return state(world).Instantiated; }
  static bool Destroyed(World& world) { return state(world).Destroyed; }

  // Does nothing; calling it on Instance forces the instance into existence.
  void Touch() {}

  // Derived classes that override call the base version first.
  void created() override {
    State& s = state(world());
    T* self = static_cast<T*>(this);
    if (!s._instance) {
      if (Persistent) {
        CreateInstance(world());
        keepAcrossScenes();
      }
      return;
    }
    if (Persistent) keepAcrossScenes();
    if (s._instance.get() != self) world().destroy(object());
  }

  void destroyed() override {
    State& s = state(world());
    s.Destroyed = true;
    s.Instantiated = false;
  }

  // The type's name as the registry prints it.
  static std::string typeName(World& world) {
    if (const ClassInfo* info = world.registry().template find<T>()) return info->name;
    return typeid(T).name();
  }

 private:
  struct State {
    Ref<T> _instance;
    bool Instantiated = false;
    bool Destroyed = false;
  };

  static State& state(World& world) { return world.runState<State>(); }

  static PrefabAttribute prefabOf() {
    if constexpr (requires { T::prefab(); }) {
      return T::prefab();
    } else {
      return {};
    }
  }

  void keepAcrossScenes() { world().keepAcrossScenes(object()); }

  static void CreateInstance(World& world) {
    State& s = state(world);
    if (s.Destroyed) return;
    std::vector<T*> found;
    world.findObjectsOfType(found);
    if (!found.empty()) {
      if (found.size() > 1) {
        world.log().warning("There is more than one instance of Singleton of type \"" + typeName(world) +
                            "\". Keeping the first one. Destroying the others.");
        for (std::size_t i = 1; i < found.size(); ++i) world.destroy(found[i]->object());
      }
      s._instance = found[0];
      found[0]->object().setActive(true);
    } else {
      const PrefabAttribute attr = prefabOf();
      SceneObject* made = nullptr;
      std::string name;
      if (attr.hasName()) {
        name = *attr.Name;
        const SceneObject* prefab = world.scenes().findTemplate(name);
        if (!prefab) {
          // Reported, not thrown: the next read of Instance tries again.
          world.log().error("Could not find Prefab \"" + name + "\" on Resources for Singleton of type \"" +
                            typeName(world) + "\".");
          return;
        }
        made = &world.instantiate(*prefab);
      } else {
        name = typeName(world);
        made = &world.createObject(name);
      }
      made->setName(name);
      if (!s._instance) {
        T* t = made->template getComponent<T>();
        if (!t) t = &made->template addComponent<T>();
        s._instance = t;
      }
    }
    s.Instantiated = true;
    s.Destroyed = false;
  }
};

}  // namespace sf
