/*
 * Maintains the tree links, active state and component list of scene objects, and reports
 * activation, root changes and added components to the World. setActive, wake and setParent all
 * finish in refreshActive, which works out activeInHierarchy_ from the parent downwards. World
 * callbacks run in the middle of these calls, so state is written before each report.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/world.h"

namespace sf {

namespace {
// An unregistered class may handle anything.
bool handlesTriggers(const ClassInfo* cls) {
  return !cls || (cls->hooks & (HookTriggerEnter | HookTriggerStay | HookTriggerExit)) != 0;
}
}  // namespace

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_ && !isTemplate_ && !dormant_;
  // An unchanged result ends the walk, since the children were last worked out from this same
  // value.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    world_->objectActivated(*this);
  } else {
    world_->objectDeactivated(*this);
  }
  // A callback above may have changed the state again; children follow what is now true.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(activeInHierarchy_);
}

void SceneObject::wake() {
  struct Wake {
    static void run(SceneObject& o) {
      o.dormant_ = false;
      for (SceneObject* c : o.children_) run(*c);
    }
  };
  // Flags are cleared through the whole subtree first; a child still dormant during refreshActive
  // would stay inactive with nothing to revisit it.
  Wake::run(*this);
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

// The child must already be detached, as its old parent's list is not touched. An index past the
// end appends.
void SceneObject::attachChild(SceneObject& child, std::size_t index) {
  child.parent_ = this;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(index), &child);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->isChildOf(*this)) return;  // would make a cycle
  // Read before the links change, because world values are derived through parent_.
  const Vec3 pos = transform_.position();
  const Quat rot = transform_.rotation();
  const Vec3 scale = transform_.lossyScale();
  const bool wasRoot = parent_ == nullptr;
  detachFromParent();
  if (parent) parent->attachChild(*this, parent->children_.size());
  world_->rootChanged(*this, wasRoot, parent == nullptr);
  if (keepWorldPose) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    const Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3{1.0f};
    // World scale 6 under a parent scale of -2 gives 6 / 2 * -1 = -3. The floor avoids dividing by
    // zero, and a zero parent axis gives 0 because its sign is 0.
    transform_.localScale = scale / glm::max(glm::abs(ps), Vec3{1e-6f}) * glm::sign(ps);
  }
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

// Empty parts are skipped, so "/A//B" equals "A/B", and an empty path gives this object. Among
// children of the same name the first is taken, with no return to try the others.
SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (SceneObject* c : at->children_) {
      if (c->name_ == part) {
        next = c;
        break;
      }
    }
    at = next;
  }
  return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
  std::string p = parent_ ? parent_->path() : std::string{};
  p += '/';
  p += name_;
  return p;
}

Component* SceneObject::getComponent(const ClassInfo& cls) const {
  for (const auto& c : components_) {
    if (cls.isInstance(c.get())) return c.get();
  }
  return nullptr;
}

Component& SceneObject::addComponent(const ClassInfo& cls) { return adoptComponent(cls.create()); }

// Takes ownership of c, which must not be null. The reference stays valid because the move
// transfers the pointer, not the component.
Component& SceneObject::adoptComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  const ClassInfo* cls = ref.classInfo();
  if (!cls) cls = world_->registry().find(std::type_index(typeid(ref)));
  ref.bind(*this, cls);
  if (handlesTriggers(cls)) ++triggerHandlers_;
  components_.push_back(std::move(c));
  ++componentsVersion_;
  world_->componentAdded(ref);
  return ref;
}

// Hands ownership to the caller, or returns nullptr if c is not on this object. The trigger test
// must match adoptComponent's to keep the count balanced.
std::unique_ptr<Component> SceneObject::releaseComponent(Component& c) {
  auto it =
      std::find_if(components_.begin(), components_.end(), [&](const auto& p) { return p.get() == &c; });
  if (it == components_.end()) return nullptr;
  std::unique_ptr<Component> owned = std::move(*it);
  components_.erase(it);
  if (handlesTriggers(owned->classInfo())) --triggerHandlers_;
  ++componentsVersion_;
  return owned;
}

}  // namespace sf
