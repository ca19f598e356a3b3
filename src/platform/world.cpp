/*
 * Keeps the scene's objects and components in flat lists, runs their lifecycle callbacks and frame
 * hooks, and removes them at safe points. Objects are built dormant; once active, their components
 * pass through activate(), which calls created and enabled and queues started for runStarts().
 * step() then walks the hook lists, which hold only components that asked for that hook. destroy()
 * merely queues: flushDestroys() runs the callbacks at the end of the frame, destroyNow() marks a
 * tree doomed and sweepDoomed() frees it. The lists hold raw pointers into what objects_ owns, so
 * a pointer must leave each list before its object is freed.
 */
#include "platform/world.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/tree_copy.h"

namespace sf {

// Members are built in the order the class declares them: config_ before random_, which reads the
// seed, and log_ before prefs_. Physics and SceneManager receive a World that is still under
// construction, so their constructors must not use members declared after them, such as the object
// lists.
World::World(Registry& registry, WorldConfig config)
    : registry_(registry),
      config_(std::move(config)),
      random_(config_.seed),
      physics_(std::make_unique<Physics>(*this)),
      prefs_(std::make_unique<Prefs>(log_)),
      audio_(std::make_unique<NullAudio>()),
      scenes_(std::make_unique<SceneManager>(*this)) {
  if (!config_.profileDir.empty()) prefs_->open(config_.profileDir);
  // Starting capacities, not limits. A list that outgrows its own reallocates, which the index
  // loops in this class tolerate and iterators would not.
  objects_.reserve(4096);
  components_.reserve(8192);
  updaters_.reserve(4096);
  lateUpdaters_.reserve(1024);
  fixedUpdaters_.reserve(1024);
  startQueue_.reserve(1024);
  destroyQueue_.reserve(256);
  doomed_.reserve(256);
  scheduler_.reserve(1024);
  routines_.reserve(512);
}

// Order matters. Routines and scheduled calls go while their owners still exist, then the scene
// goes while all services are there for the destroyed callbacks. Left to the member destructors,
// the services would be gone before the objects.
World::~World() {
  routines_.clear();
  scheduler_.clear();
  clearScene();
  scenes_.reset();
}

// Must not be null: audio() dereferences the pointer unchecked. A presenter may be null, as step()
// tests for it.
void World::setAudio(std::unique_ptr<AudioDevice> audio) { audio_ = std::move(audio); }

void World::setPresenter(std::unique_ptr<Presenter> presenter) { presenter_ = std::move(presenter); }

// ---- objects -------------------------------------------------------------

SceneObject& World::createDormant(std::string name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *owned;
  // Set before the object joins a parent, so that joining an active one starts no callbacks.
  o.setDormantRaw(true);
  // The reference `o` stays valid when the vector grows: only the owning pointers move, not the
  // objects.
  objects_.push_back(std::move(owned));
  if (parent) {
    parent->attachChild(o, parent->children().size());
  } else {
    roots_.push_back(&o);
  }
  return o;
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  SceneObject& o = createDormant(std::move(name), parent);
  o.wake();
  return o;
}

// Keeps roots_ in step with a change of parent. The version also rises when an object moves from
// one parent to another, although roots_ then stays the same. Templates are not listed as roots.
void World::rootChanged(SceneObject& o, bool wasRoot, bool isRoot) {
  if (o.isTemplate()) return;
  ++structureVersion_;
  if (wasRoot == isRoot) return;
  if (wasRoot) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
  } else {
    roots_.push_back(&o);
  }
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
  SceneObject& root = instantiateDormant(original, parent);
  // Woken only after the whole tree is copied, so created and enabled callbacks find children and
  // field values in place.
  root.wake();
  return root;
}

SceneObject& World::instantiateDormant(const SceneObject& original, SceneObject* parent) {
  // The copier makes each object through this callback, so copies are registered in objects_ like
  // any other object and stay dormant.
  return TreeCopy::copy(
      original, parent,
      [this](const std::string& name, SceneObject* p) -> SceneObject& { return createDormant(name, p); },
      log_);
}

SceneObject& World::instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
  // Placed before waking so that created/enabled see the final pose.
  SceneObject& o = instantiateDormant(original, parent);
  o.transform().setPosition(position);
  o.transform().setRotation(rotation);
  o.wake();
  return o;
}

void World::destroy(SceneObject& object, float delay) {
  // The due time is on the scaled clock: at time 10 a delay of 2 falls due at 12, and not at all
  // while time is stopped. A zero or negative delay goes straight to the queue. The entry holds a
  // reference, so it reads empty if the target dies sooner.
  if (delay > 0.0f) {
    Delayed d{time_.time + delay, {}};
    d.target.assign(&object);
    delayedDestroys_.push_back(std::move(d));
    return;
  }
  // The pending mark keeps an object from being queued twice.
  if (object.destroyPending() || object.isTemplate()) return;
  object.markDestroyPending();
  RefBase r;
  r.assign(&object);
  destroyQueue_.push_back(std::move(r));
}

void World::destroy(Component& component, float delay) {
  if (delay > 0.0f) {
    Delayed d{time_.time + delay, {}};
    d.target.assign(&component);
    delayedDestroys_.push_back(std::move(d));
    return;
  }
  if (component.object().isTemplate()) return;
  // Components are not marked as pending, so the queue itself is searched for a duplicate.
  for (const RefBase& r : componentDestroyQueue_) {
    if (r.object() == &component) return;
  }
  RefBase r;
  r.assign(&component);
  componentDestroyQueue_.push_back(std::move(r));
}

// Runs the callbacks and marks the subtree doomed: references to it read
// empty from here on. The lists are swept once per batch (sweepDoomed), so
// destroying N objects costs O(N), not O(N) per root.
void World::destroyNow(SceneObject& o) {
  // Disable callbacks first, for the whole subtree, then destroy callbacks.
  tearingDown_ = true;
  // With tearingDown_ up, objectDeactivated() does not stop routines component by component; the
  // sweep stops those of all doomed owners in one go.
  if (o.activeInHierarchy()) {
    o.setDormantRaw(true);
    o.refreshActive(false);
  }
  struct Walk {
    World& w;
    void run(SceneObject& x) {
      for (const auto& c : x.components()) {
        if (c->lifecycle().created) {
          // Cleared before the call, so destroyed runs at most once for each created. A component
          // that was never created gets neither.
          c->lifecycle().created = false;
          c->destroyed();
        }
      }
      // Children may be re-parented by a destroyed() callback; walk a copy.
      const std::vector<SceneObject*> kids = x.children();
      for (SceneObject* k : kids) run(*k);
    }
  };
  Walk{*this}.run(o);
  tearingDown_ = false;
  // Must be read before the detach, after which a former child has no parent either.
  const bool wasRoot = o.parent() == nullptr;
  o.detachFromParent();
  // Another root leaves the list in the sweep; the last one (a scene being
  // cleared) leaves now.
  if (wasRoot && !roots_.empty() && roots_.back() == &o) roots_.pop_back();
  // A member, reserved at start-up. No callback runs between filling and using it.
  std::vector<SceneObject*>& doomed = doomed_;
  doomed.clear();
  struct Collect {
    std::vector<SceneObject*>& out;
    void run(SceneObject& x) {
      out.push_back(&x);
      for (SceneObject* k : x.children()) run(*k);
    }
  };
  // Collected after the callbacks, so the tree counts as they left it: a child moved elsewhere by
  // a destroyed callback survives, one attached meanwhile goes too.
  Collect{doomed}.run(o);
  for (SceneObject* x : doomed) {
    x->markDoomed();
    x->orphan();
    for (const auto& c : x->components()) {
      // The component stays in the hook lists until the sweep; runHook() passes over it because it
      // is no longer running.
      c->lifecycle().running = false;
      c->orphan();
      physics_->forget(*c);
    }
  }
  ++structureVersion_;
  sweepPending_ = true;
}

void World::sweepDoomed() {
  // Most of the cost is in walking the full lists, so a frame that destroyed no object skips it.
  if (!sweepPending_) return;
  sweepPending_ = false;
  // Their routines and invokes first: the frames may refer to their owners.
  routines_.stopOrphans();
  scheduler_.dropOrphans();
  auto doomed = [](const Component* c) { return c->object().doomed(); };
  for (auto* list : {&components_, &updaters_, &lateUpdaters_, &fixedUpdaters_, &startQueue_}) {
    std::erase_if(*list, doomed);
  }
  std::erase_if(roots_, [](const SceneObject* r) { return r->doomed(); });
  // Last, because the filters above ask each component and root whether it is doomed, which needs
  // the objects alive.
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& x) { return x->doomed(); });
}

void World::flushDestroys() {
  // Tests the queue afresh each time, so a component queued by a disabled or destroyed callback is
  // handled in this same flush. An entry whose component is already gone reads empty and is
  // skipped.
  while (!componentDestroyQueue_.empty()) {
    auto* c = static_cast<Component*>(componentDestroyQueue_.back().object());
    componentDestroyQueue_.pop_back();
    if (!c) continue;
    if (c->lifecycle().running) {
      c->lifecycle().running = false;
      c->disabled();
    }
    // After disabled and before destroyed, so nothing scheduled for this component can outlive it.
    routines_.stopAll(*c);
    scheduler_.cancelAll(*c);
    if (c->lifecycle().created) {
      c->lifecycle().created = false;
      c->destroyed();
    }
    physics_->forget(*c);
    for (auto* list : {&components_, &updaters_, &lateUpdaters_, &fixedUpdaters_}) {
      list->erase(std::remove(list->begin(), list->end(), c), list->end());
    }
    ++structureVersion_;
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c), startQueue_.end());
    // Takes ownership out of the object; the component is freed when `owned` leaves scope. That
    // must come after its removal from physics and from the lists above.
    std::unique_ptr<Component> owned = c->object().releaseComponent(*c);
  }
  // Front to back: a parent queued before its child takes the child with it.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    if (auto* o = static_cast<SceneObject*>(destroyQueue_[i].object())) destroyNow(*o);
  }
  destroyQueue_.clear();
  sweepDoomed();
}

void World::runDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  for (std::size_t i = 0; i < delayedDestroys_.size();) {
    Delayed& d = delayedDestroys_[i];
    // Taken out before the erase below, which invalidates `d`.
    Object* target = d.target.object();
    if (!target) {
      // No step forward after an erase: the next entry has moved into slot i.
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
      continue;
    }
    if (d.due > time_.time) {
      ++i;
      continue;
    }
    delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
      // Only moves the target to the ordinary queue; flushDestroys(), which step() calls next,
      // does the work.
      destroy(*o);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
      destroy(*c);
    }
  }
}

void World::clearScene(bool keepPersistent) {
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  delayedDestroys_.clear();
  // Last root first. A destroyed hook may add roots; pass again until none is left.
  for (bool any = true; any;) {
    any = false;
    for (std::size_t i = roots_.size(); i-- > 0;) {
      // A callback inside destroyNow() can shorten roots_ by more than one, so the index may have
      // run past the end.
      if (i >= roots_.size()) continue;
      SceneObject* r = roots_[i];
      // Doomed roots can remain in the list until the sweep. Skipping them is what lets the outer
      // loop end.
      if (r->doomed() || (keepPersistent && keptAcrossScenes(*r))) continue;
      destroyNow(*r);
      any = true;
    }
  }
  sweepDoomed();
  // Components on kept roots may still be waiting for started, so their entries stay; the sweep
  // has already removed the doomed ones.
  if (!keepPersistent) startQueue_.clear();
  // Last, so that destroyed callbacks can still reach the state of the scene.
  sceneState_.clear();
}

void World::keepAcrossScenes(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  // The mark belongs to the root, as clearScene() tests roots only, and marking any object of one
  // tree twice adds nothing.
  if (keptAcrossScenes(*root)) return;
  // Entries of roots destroyed since then are dropped here, so the list does not grow with each
  // scene.
  std::erase_if(persistentRoots_, [](const RefBase& r) { return r.object() == nullptr; });
  persistentRoots_.emplace_back();
  persistentRoots_.back().assign(root);
}

bool World::keptAcrossScenes(const SceneObject& root) const {
  return std::any_of(persistentRoots_.begin(), persistentRoots_.end(),
                     [&](const RefBase& r) { return r.object() == &root; });
}

// ---- lookup --------------------------------------------------------------

SceneObject* World::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '/') {
    path.remove_prefix(1);
    // For "/Root/A/B" the root name is Root and the rest, A/B, goes to findChild. Several roots
    // may share a name, so a miss under one moves on to the next.
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (SceneObject* r : roots_) {
      if (r->name() != rootName || r->doomed()) continue;
      if (slash == std::string_view::npos) return r;
      if (SceneObject* hit = r->findChild(path.substr(slash + 1))) return hit;
    }
    return nullptr;
  }
  // Plain names match only active objects, the oldest first, while the path form above also finds
  // inactive ones.
  for (const auto& o : objects_) {
    if (o->activeInHierarchy() && o->name() == path) return o.get();
  }
  return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy() && o->compareTag(tag)) return o.get();
  }
  return nullptr;
}

// Appends to `out` without clearing it, so the caller can reuse or combine lists.
void World::findObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy() && o->compareTag(tag)) out.push_back(o.get());
  }
}

Component* World::findObjectOfType(const ClassInfo& cls, bool includeInactive) const {
  for (Component* c : components_) {
    // Even with includeInactive, doomed components are passed over: they stay listed until the
    // sweep.
    if (!includeInactive ? !c->isActiveAndEnabled() : c->object().doomed()) continue;
    if (cls.isInstance(c)) return c;
  }
  return nullptr;
}

int World::sendMessage(SceneObject& object, std::string_view operation, const Value& arg) {
  int n = 0;
  // By index over the components present now: a receiver may add more, and
  // removal waits for the end of the frame. No copy, so no allocation per hit.
  const std::size_t count = object.components().size();
  for (std::size_t i = 0; i < count && i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    const ClassInfo* cls = c->classInfo();
    // Operations are looked up in the class data, so a component of an unregistered class cannot
    // receive any.
    if (!cls) continue;
    if (const OpInfo* op = cls->op(operation)) {
      op->call(*c, arg);
      ++n;
    }
  }
  return n;
}

// ---- lifecycle -----------------------------------------------------------

void World::componentAdded(Component& c) {
  // Components of templates enter no list and so get no lifecycle callbacks or frame hooks from
  // here.
  if (c.object().isTemplate()) return;
  components_.push_back(&c);
  // An unregistered class may override anything.
  const unsigned hooks = c.classInfo() ? c.classInfo()->hooks : ~0u;
  if (hooks & HookUpdate) updaters_.push_back(&c);
  if (hooks & HookLateUpdate) lateUpdaters_.push_back(&c);
  if (hooks & HookFixedUpdate) fixedUpdaters_.push_back(&c);
  ++structureVersion_;
  // On an inactive object this waits: objectActivated() does it when the object becomes active.
  if (c.object().activeInHierarchy()) activate(c);
}

void World::componentEnabledChanged(Component& c) {
  if (!c.object().activeInHierarchy()) return;
  if (c.isEnabled()) {
    activate(c);
  } else {
    deactivate(c);
  }
}

void World::activate(Component& c) {
  auto& life = c.lifecycle();
  if (!life.created) {
    // Set before the callback, because created() may switch the component on or off and so come
    // back here; it must not be called again.
    life.created = true;
    c.created();
    // created() may have deactivated its own object, in which case enabled must not follow.
    if (!c.object().activeInHierarchy()) return;
  }
  if (c.isEnabled() && !life.running) {
    life.running = true;
    c.enabled();
    // Disabling and enabling again before runStarts() gives two enabled calls but one queue entry.
    if (!life.started && !life.startQueued) {
      life.startQueued = true;
      startQueue_.push_back(&c);
    }
  }
}

void World::deactivate(Component& c) {
  auto& life = c.lifecycle();
  if (!life.running) return;
  life.running = false;
  c.disabled();
}

void World::objectActivated(SceneObject& o) {
  // Index loop: a callback may add components to this object.
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    // A callback may switch the object off again; the remaining components then stay untouched.
    if (!o.activeInHierarchy()) return;
    activate(*o.components()[i]);
  }
}

void World::objectDeactivated(SceneObject& o) {
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    Component& c = *o.components()[i];
    // deactivate() does not stop routines, so they end here when the object goes inactive, but not
    // in componentEnabledChanged().
    if (!tearingDown_) routines_.stopAll(c);
    deactivate(c);
  }
}

void World::runStarts() {
  // A start may enable further components; they start in the same pass.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    auto& life = c->lifecycle();
    // Cleared before the test: a component disabled while it waited is skipped now and can be
    // queued again when it is next enabled.
    life.startQueued = false;
    if (life.started || !life.running) continue;
    life.started = true;
    c->started();
  }
  startQueue_.clear();
}

// ---- frame loop ----------------------------------------------------------

// Over the components present when the pass begins: those added meanwhile
// wait for the next frame, and removal waits for the end of the frame.
template <class Hook>
void World::runHook(std::vector<Component*>& list, Hook hook) {
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n && i < list.size(); ++i) {
    Component* c = list[i];
    // The started test holds back a component enabled during this frame until runStarts() has
    // reached it. The running test drops those disabled or doomed earlier in the pass.
    if (c->lifecycle().running && c->lifecycle().started) hook(*c);
  }
}

// Clocks move first, then starts, since runHook() calls only started components.
void World::step(float unscaledDt) {
  time_.unscaledDeltaTime = unscaledDt;
  time_.deltaTime = unscaledDt * time_.timeScale;
  time_.unscaledTime += unscaledDt;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  runStarts();

  // Fixed steps follow scaled time; none run while time is stopped.
  fixedAccumulator_ += time_.deltaTime;
  constexpr int kMaxStepsPerFrame = 8;
  int steps = 0;
  const float savedDelta = time_.deltaTime;
  // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The small
  // tolerance keeps a sum rounded to just under a step from waiting another frame.
  while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-7 && steps < kMaxStepsPerFrame) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    // During a fixed step deltaTime reads as the fixed step; the frame's own value is put back
    // after the loop.
    time_.deltaTime = time_.fixedDeltaTime;
    runHook(fixedUpdaters_, [](Component& c) { c.fixedUpdate(); });
    physics_->step();
    time_.inFixedStep = false;
    ++steps;
  }
  // At the cap the backlog is dropped, so one slow frame does not burden the next ones. A frame of
  // 1 second at 0.02 would need 50 steps: 8 run, and fixedTime falls behind time.
  if (steps == kMaxStepsPerFrame) fixedAccumulator_ = 0.0;
  time_.deltaTime = savedDelta;

  runHook(updaters_, [](Component& c) { c.update(); });
  scheduler_.run(time_.time);
  routines_.run(time_);
  runHook(lateUpdaters_, [](Component& c) { c.lateUpdate(); });
  // Before the flush, so what falls due now is gone by the end of this same frame.
  runDelayedDestroys();
  flushDestroys();
  input_.endFrame();
  // Profile changes a full or busy disk refused are retried now and then.
  prefs_->tick();
  scenes_->endOfFrame();
  // Last, so the presenter sees the world after destroys and any scene switch.
  if (presenter_) presenter_->present(*this, presentation_);
}

}  // namespace sf
