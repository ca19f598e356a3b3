/*
 * Walks the scene tree depth first, each object before its children, feeding a single hasher, and
 * adds the world's clock last.
 */
#include "app/runner/state_hash.h"

#include "platform/world.h"

namespace sf {

namespace {

void hashObject(const SceneObject& o, StateHasher& h) {
  h.text(o.name());
  h.pod(o.activeInHierarchy());
  h.pod(o.transform().localPosition);
  h.pod(o.transform().localRotation);
  h.pod(o.transform().localScale);
  for (const auto& c : o.components()) {
    const ClassInfo* cls = c->classInfo();
    // A component without class info is left out whole, its enabled flag included, so nothing of
    // it shows in the hash.
    if (!cls) continue;
    h.text(cls->name);
    h.pod(c->isEnabled());
    for (const FieldInfo& f : cls->fields) f.type->hash(*f.type, cls->addressOf(*c, f), h);
  }
  for (const SceneObject* k : o.children()) hashObject(*k, h);
}

}  // namespace

std::uint64_t stateHash(const World& world) {
  StateHasher h;
  for (const SceneObject* r : world.roots()) hashObject(*r, h);
  h.pod(world.time().time);
  return h.value();
}

}  // namespace sf
