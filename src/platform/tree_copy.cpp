/*
 * Copies an object tree in two passes. The first creates objects and components, assigns field
 * values and records each original with its copy in a map. The second walks the copied fields and
 * redirects references found in that map, which must be complete by then.
 */
#include "platform/tree_copy.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/scene_event.h"
#include "platform/scene_object.h"

namespace sf {

namespace {

using Remap = std::unordered_map<const Object*, Object*>;

// A null reference or one to something outside the copied tree has no entry and is left unchanged.
void remapRef(RefBase& r, const Remap& map) {
  if (auto it = map.find(r.object()); it != map.end()) r.assign(it->second);
}

bool mayHoldRefs(Kind k) {
  return k == Kind::Object || k == Kind::Component || k == Kind::List || k == Kind::Struct ||
         k == Kind::Event;
}

// p points to storage holding a value of type t. Lists, structs and events are walked recursively,
// so a reference inside a struct inside a list is reached too.
void remapValue(const TypeInfo& t, void* p, const Remap& map) {
  switch (t.kind) {
    case Kind::Object:
    case Kind::Component:
      remapRef(*t.asRef(p), map);
      break;
    case Kind::List:
      // Lists of plain values hold nothing to remap; skip the walk.
      if (mayHoldRefs(t.element->kind)) {
        for (std::size_t i = 0, n = t.listSize(p); i < n; ++i) remapValue(*t.element, t.listAt(p, i), map);
      }
      break;
    case Kind::Struct:
      for (const FieldInfo& f : t.structInfo->fields) remapValue(*f.type, f.address(p), map);
      break;
    case Kind::Event:
      for (SceneEvent::Call& c : static_cast<SceneEvent*>(p)->calls()) {
        remapRef(c.target, map);
        remapRef(c.arg.o, map);
      }
      break;
    default:
      break;
  }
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
    // The copy is dormant, so this records the flag without activating anything.
    dst.setActive(src.activeSelf());
    dst.transform().localPosition = src.transform().localPosition;
    dst.transform().localRotation = src.transform().localRotation;
    dst.transform().localScale = src.transform().localScale;
    for (const auto& c : src.components()) {
      const ClassInfo* cls = c->classInfo();
      if (!cls || !cls->create) {
        // A skipped component gets no map entry, so copied references to it still point to the
        // original.
        log.warning("instantiate: component without reflection on " + src.path() + " is not copied");
        continue;
      }
      // `dst` is dormant: no callback sees the copy before its fields are set.
      Component* mc = &dst.addComponent(*cls);
      mc->setEnabled(c->isEnabled());
      auto* from = const_cast<Component*>(c.get());
      // References copied here still point into the original tree until the second pass.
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
  // Runs after the whole tree is built, because a component on the root may refer to a child that
  // did not exist when its fields were assigned.
  for (Component* c : copier.made) {
    const ClassInfo& cls = *c->classInfo();
    for (const FieldInfo& f : cls.fields) remapValue(*f.type, cls.addressOf(*c, f), copier.map);
  }
  return root;
}

}  // namespace sf
