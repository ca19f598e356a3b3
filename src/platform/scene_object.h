#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/transform.h"

namespace sf {

class Component;
class World;
struct ClassInfo;

// An object in a scene: a name, a tag, a layer, a pose, children and the
// components that give it behaviour. Created, copied and destroyed through
// the World, which owns it.
class SceneObject final : public Object {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) {
    tag_ = std::move(tag);
    ++tagVersion_;
  }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) {
    layer_ = layer;
    ++tagVersion_;
  }
  // Changes each time the tag or the layer is set.
  std::uint32_t tagVersion() const { return tagVersion_; }
  // Components whose class handles trigger events.
  int triggerHandlerCount() const { return triggerHandlers_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Enable/disable callbacks run at once, parents before children.
  void setActive(bool active);

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  // Re-parents; by default the world pose is kept. nullptr makes a root.
  void setParent(SceneObject* parent, bool keepWorldPose = true);
  bool isChildOf(const SceneObject& ancestor) const;
  // Child by relative path "A/B/C"; nullptr if there is none.
  SceneObject* findChild(std::string_view path) const;
  // "/Root/Child/Leaf".
  std::string path() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is added or removed: what was resolved
  // against the list before is stale.
  std::uint32_t componentsVersion() const { return componentsVersion_; }

  template <class T>
  T* getComponent() const;
  // This object first, then its children depth first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  // This object first, then its parents.
  template <class T>
  T* getComponentInParent() const;
  template <class T>
  void getComponents(std::vector<T*>& out) const;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  // By reflected class (matches subclasses too).
  Component* getComponent(const ClassInfo& cls) const;

  template <class T>
  T& addComponent();
  Component& addComponent(const ClassInfo& cls);

  // Part of a template: never active, never in the world's lists.
  bool isTemplate() const { return isTemplate_; }
  // Built by World::createDormant and not woken yet: inactive with its
  // subtree, whatever its own active flag says.
  bool dormant() const { return dormant_; }
  // Ends the dormancy of this object and everything built under it; the
  // callbacks of what becomes active run now, parents before children.
  void wake();

 private:
  // The world and the scene manager build, re-parent and tear down objects.
  friend class World;
  friend class SceneManager;
  void markTemplate() { isTemplate_ = true; }
  void setDormantRaw(bool dormant) { dormant_ = dormant; }
  bool destroyPending() const { return destroyPending_; }
  void markDestroyPending() { destroyPending_ = true; }
  bool doomed() const { return doomed_; }
  void markDoomed() { doomed_ = true; }
  void detachFromParent();
  void attachChild(SceneObject& child, std::size_t index);
  void refreshActive(bool parentActive);
  Component& adoptComponent(std::unique_ptr<Component> c);
  std::unique_ptr<Component> releaseComponent(Component& c);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint32_t tagVersion_ = 0;
  int triggerHandlers_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool dormant_ = false;
  bool destroyPending_ = false;
  bool doomed_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint32_t componentsVersion_ = 0;
};

// Shows or hides a referenced object; an empty reference is left alone.
inline void setActive(const Ref<SceneObject>& o, bool active) {
  if (SceneObject* p = o.get()) p->setActive(active);
}

}  // namespace sf

#include "platform/component.h"

namespace sf {

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_) {
    if (T* t = getComponent<T>()) return t;
  }
  for (SceneObject* child : children_) {
    if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::getComponents(std::vector<T*>& out) const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
}

template <class T>
void SceneObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (includeInactive || activeInHierarchy_) getComponents(out);
  for (SceneObject* child : children_) child->getComponentsInChildren(out, includeInactive);
}

namespace detail {
template <class T>
Component* findComponentOn(const SceneObject& o) {
  return o.getComponent<T>();
}
}  // namespace detail

template <class T>
T& SceneObject::addComponent() {
  auto owned = std::make_unique<T>();
  T& ref = *owned;
  adoptComponent(std::move(owned));
  return ref;
}

}  // namespace sf
