/*
 * Duplicates an object tree in two passes. The first creates objects and components depth first,
 * copies their field values and records which copy stands for which original. The second redirects
 * references through that record, which must be complete by then because a field may point to
 * something copied later.
 */
#include "platform/tree_copy.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace sf {

namespace {

using Remap = std::unordered_map<const Object*, Object*>;

void remapRef(RefBase& r, void* map) {
  const Remap& m = *static_cast<const Remap*>(map);
  // References to anything outside the tree, and empty ones, are not in the map and stay
  // unchanged.
  if (auto it = m.find(r.object()); it != m.end()) r.assign(it->second);
}

struct Copier {
  const TreeCopy::Factory& make;
  Log& log;
  Remap map;
  std::vector<Component*> made;

  SceneObject& copy(const SceneObject& src, SceneObject* parent) {
    SceneObject& dst = make(src.name(), parent);
    map[&src] = &dst;
    dst.setTag(src.tag());
    dst.setLayer(src.layer());
    dst.setActive(src.activeSelf());
    dst.transform().localPosition = src.transform().localPosition;
    dst.transform().localRotation = src.transform().localRotation;
    dst.transform().localScale = src.transform().localScale;
    for (const auto& c : src.components()) {
      const ClassInfo* cls = c->classInfo();
      if (!cls || !cls->create) {
        log.warning("instantiate: component without reflection on " + src.path() + " is not copied");
        // It gets no map entry either, so copied references to it still point to the original.
        continue;
      }
      // `dst` is dormant: no callback sees the copy before its fields are set.
      Component* mc = &dst.addComponent(*cls);
      mc->setEnabled(c->isEnabled());
      auto* from = const_cast<Component*>(c.get());
      // Copied references still point into the original tree until the second pass.
      for (const FieldInfo& f : cls->fields) f.type->assign(cls->addressOf(*mc, f), cls->addressOf(*from, f));
      map[c.get()] = mc;
      made.push_back(mc);
    }
    for (const SceneObject* child : src.children()) copy(*child, &dst);
    return dst;
  }
};

}  // namespace

SceneObject& TreeCopy::copy(const SceneObject& original, SceneObject* parent, const Factory& make, Log& log) {
  Copier copier{make, log, {}, {}};
  SceneObject& root = copier.copy(original, parent);
  for (Component* c : copier.made) {
    const ClassInfo& cls = *c->classInfo();
    for (const FieldInfo& f : cls.fields) {
      if (f.type->visitRefs) f.type->visitRefs(*f.type, cls.addressOf(*c, f), &remapRef, &copier.map);
    }
  }
  // Nothing here wakes the copy; that is left to the caller.
  return root;
}

}  // namespace sf
