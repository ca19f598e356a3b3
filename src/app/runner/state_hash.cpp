#include "app/runner/state_hash.h"

#include <cstring>
#include <string_view>

#include "platform/world.h"

namespace sf {

namespace {

struct Hasher {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void text(std::string_view s) {
    bytes(s.data(), s.size());
    bytes("", 1);
  }
  template <class T>
  void pod(const T& v) {
    bytes(&v, sizeof v);
  }
  // A count as 8 bytes, so 32-bit builds (the browser's) hash alike.
  void count(std::size_t n) { pod(static_cast<std::uint64_t>(n)); }
  void ref(const Object* o) {
    if (auto* so = dynamic_cast<const SceneObject*>(o)) {
      text(so->path());
    } else if (auto* c = dynamic_cast<const Component*>(o)) {
      text(c->object().path());
    } else {
      text("null");
    }
  }
  void value(const TypeInfo& t, void* p) {
    switch (t.kind) {
      case Kind::Bool:
        pod(*static_cast<bool*>(p));
        break;
      case Kind::Int:
        pod(*static_cast<int*>(p));
        break;
      case Kind::Float:
        pod(*static_cast<float*>(p));
        break;
      case Kind::String:
        text(*static_cast<std::string*>(p));
        break;
      case Kind::Vec2:
        pod(*static_cast<Vec2*>(p));
        break;
      case Kind::Vec3:
        pod(*static_cast<Vec3*>(p));
        break;
      case Kind::Vec4:
        pod(*static_cast<Vec4*>(p));
        break;
      case Kind::Quat:
        pod(*static_cast<Quat*>(p));
        break;
      case Kind::Enum:
        pod(t.getEnum(p));
        break;
      case Kind::Object:
      case Kind::Component:
        ref(t.asRef(p)->object());
        break;
      case Kind::List: {
        const std::size_t n = t.listSize(p);
        count(n);
        for (std::size_t i = 0; i < n; ++i) value(*t.element, t.listAt(p, i));
        break;
      }
      case Kind::Struct:
        for (const FieldInfo& f : t.structInfo->fields) value(*f.type, f.address(p));
        break;
      case Kind::Event:
        count(static_cast<SceneEvent*>(p)->calls().size());
        break;
    }
  }
  void object(const SceneObject& o) {
    text(o.name());
    pod(o.activeInHierarchy());
    pod(o.transform().localPosition);
    pod(o.transform().localRotation);
    pod(o.transform().localScale);
    for (const auto& c : o.components()) {
      const ClassInfo* cls = c->classInfo();
      if (!cls) continue;
      text(cls->name);
      pod(c->isEnabled());
      for (const FieldInfo& f : cls->fields) value(*f.type, cls->addressOf(*c, f));
    }
    for (const SceneObject* k : o.children()) object(*k);
  }
};

}  // namespace

std::uint64_t stateHash(const World& world) {
  Hasher h;
  for (const SceneObject* r : world.roots()) h.object(*r);
  h.pod(world.time().time);
  return h.h;
}

}  // namespace sf
