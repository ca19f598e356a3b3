#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/presentation.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/routine_runner.h"
#include "platform/scene_event.h"
#include "platform/scene_object.h"
#include "platform/scheduler.h"
#include "platform/state_store.h"
#include "platform/time.h"

namespace sf {

class Physics;
class Prefs;
class AudioDevice;
class SceneManager;

struct WorldConfig {
  std::filesystem::path contentDir;  // content/ with build.yaml
  std::filesystem::path profileDir;  // empty: profile in memory only
  std::uint64_t seed = 1;
  bool headless = true;
};

// The engine: owns every live object, the clocks, the services and the
// frame loop. One per process; scenes come and go inside it.
class World {
 public:
  World(Registry& registry, WorldConfig config);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Registry& registry() { return registry_; }
  const WorldConfig& config() const { return config_; }
  // State that lasts as long as this World (one run of the game), one value
  // per type, made on first use: what would otherwise be a class-wide static.
  template <class T>
  T& runState() {
    return runState_.get<T>();
  }
  // The same for the current scene: dropped when the scene is left.
  template <class T>
  T& sceneState() {
    return sceneState_.get<T>();
  }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  RoutineRunner& routines() { return routines_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Device& device() { return device_; }
  Input& input() { return input_; }
  Physics& physics() { return *physics_; }
  Prefs& prefs() { return *prefs_; }
  AudioDevice& audio() { return *audio_; }
  void setAudio(std::unique_ptr<AudioDevice> audio);
  SceneManager& scenes() { return *scenes_; }
  // What a screen shows of the game, filled at the end of each step by the
  // presenter the game installed (none: it keeps its defaults).
  const Presentation& presentation() const { return presentation_; }
  void setPresenter(std::unique_ptr<Presenter> presenter);

  // One frame: started, fixed steps, update, scheduled operations and
  // routines, late update, end-of-frame destroys, then a pending scene switch.
  void step(float unscaledDt);

  // A new root object, active, with no components.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // Copies an object (a template or a live one) with its children, components
  // and field values; references inside the copied tree point into the copy.
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                           SceneObject* parent = nullptr);
  // At the end of the frame, or after `delay` seconds of scaled time.
  void destroy(SceneObject& object, float delay = 0.0f);
  void destroy(Component& component, float delay = 0.0f);
  // Destroys every scene object now (not templates): the scene is left, and
  // its sceneState with it. With keepPersistent, roots marked by
  // keepAcrossScenes stay (a scene change).
  void clearScene(bool keepPersistent = false);
  // Marks the root of `object` to survive scene changes.
  void keepAcrossScenes(SceneObject& object);
  bool keptAcrossScenes(const SceneObject& root) const;

  const std::vector<SceneObject*>& roots() const { return roots_; }
  // "/Root/Child" from the roots, or a plain name searched among active objects.
  SceneObject* find(std::string_view pathOrName) const;
  SceneObject* findWithTag(std::string_view tag) const;
  void findObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <class T>
  void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  Component* findObjectOfType(const ClassInfo& cls, bool includeInactive = false) const;

  // Invoke an operation by name on every component of `object` that has it.
  // Returns how many received it; none is not an error.
  int sendMessage(SceneObject& object, std::string_view operation, const Value& arg = {});

  // Frames run so far; used by routines waiting for the next frame.
  std::int64_t frame() const { return time_.frameCount; }
  std::size_t liveComponentCount() const { return components_.size(); }
  // Changes whenever a component is added or destroyed or an object changes
  // parent, so views that resolve components once know when to look again.
  std::uint64_t structureVersion() const { return structureVersion_; }
  // A new object that runs no callbacks until SceneObject::wake() on its root:
  // a tree is built and its fields set first, the way a scene file is read.
  SceneObject& createDormant(std::string name, SceneObject* parent = nullptr);

 private:
  // Objects and components report their state changes; nothing else may.
  friend class SceneObject;
  friend class Component;
  void objectActivated(SceneObject& o);
  void objectDeactivated(SceneObject& o);
  void componentAdded(Component& c);
  void componentEnabledChanged(Component& c);
  void rootChanged(SceneObject& o, bool wasRoot, bool isRoot);

  void activate(Component& c);
  void deactivate(Component& c);
  void runStarts();
  void flushDestroys();
  void destroyNow(SceneObject& o);
  // Frees what destroyNow left doomed, in one pass over each list.
  void sweepDoomed();
  template <class Hook>
  void runHook(std::vector<Component*>& list, Hook hook);
  SceneObject& instantiateDormant(const SceneObject& original, SceneObject* parent);
  void runDelayedDestroys();

  Registry& registry_;
  WorldConfig config_;
  Time time_;
  Scheduler scheduler_;
  RoutineRunner routines_;
  Log log_;
  Random random_;
  Device device_;
  Input input_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Presenter> presenter_;
  Presentation presentation_;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // all live scene objects
  std::vector<SceneObject*> roots_;
  std::vector<Component*> components_;  // all components in creation order
  // The components whose class overrides each frame hook, in creation order.
  std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
  std::vector<Component*> startQueue_;
  std::vector<RefBase> destroyQueue_;
  std::vector<SceneObject*> doomed_;  // scratch of destroyNow
  bool sweepPending_ = false;
  bool tearingDown_ = false;  // inside destroyNow: routines go in the sweep
  std::vector<RefBase> persistentRoots_;
  std::vector<RefBase> componentDestroyQueue_;
  struct Delayed {
    double due;
    RefBase target;
  };
  std::vector<Delayed> delayedDestroys_;
  std::uint64_t structureVersion_ = 0;
  double fixedAccumulator_ = 0.0;
  StateStore runState_;
  StateStore sceneState_;
};

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
  for (Component* c : components_) {
    if (!includeInactive ? !c->isActiveAndEnabled() : c->object().doomed()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
void World::findObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (Component* c : components_) {
    if (!includeInactive ? !c->isActiveAndEnabled() : c->object().doomed()) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
}

}  // namespace sf
