#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace sf {

class Collider;
class Component;
class SceneObject;
class SceneEvent;
struct ClassInfo;
class Registry;

// What kind of value a reflected field holds.
enum class Kind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Vec4,
  Quat,
  Enum,
  Object,
  Component,
  List,
  Struct,
  Event
};

// One value the runtime passes around by name: the argument of an operation
// called from a scene, an animation event, a cutscene or a playtest, and a
// field's value as a playtest sets and checks it. Numbers fill i, f and b
// alike when the receiver is not known, so that any receiver can take them.
enum class ValueKind { None, Int, Float, String, Bool, Object };

struct Value {
  ValueKind kind = ValueKind::None;
  int i = 0;
  float f = 0.0f;
  bool b = false;
  std::string s;       // a text, or an object's path
  Ref<SceneObject> o;  // an object; null with kind Object: no object
  bool isNumber() const { return kind == ValueKind::Int || kind == ValueKind::Float; }
  double number() const { return kind == ValueKind::Int ? i : kind == ValueKind::Float ? f : b ? 1.0 : 0.0; }
  // As a script or a message writes it: 3, 2.5, true, "text", /Path, null.
  std::string written() const;
};

const char* valueKindName(ValueKind k);

// Reads a value of `kind` from its text, in the one way scene files,
// cutscenes, animation events and playtests share: whole numbers and
// decimals without the locale (finite only), true/false, any text, or an
// object path "/Root/Child" or "template:NAME" (kept in `s`; the caller
// resolves it). False when the text does not fit the kind.
bool parseArg(std::string_view text, ValueKind kind, Value& out);
// For a receiver not known in advance: the kind the text looks like (true or
// false, a whole number, a decimal, else a text); a quoted text stays text.
Value guessArg(std::string_view text, bool quoted);
// A path as an object argument: "/Root/Child" or "template:NAME".
bool isObjectPath(std::string_view text);

class ContentNode;
class ContentReader;
class StateHasher;
struct TypeInfo;

// What reading a value from content needs besides the node: the file it is
// in, and a place for what can only be resolved once the whole file is built.
class ValueReader {
 public:
  virtual ContentReader& file() = 0;
  // A reference to the object (or component) at `path`, set later.
  virtual void reference(RefBase& slot, const TypeInfo& type, std::string_view path, int line) = 0;
  // An event's calls, whose targets resolve later.
  virtual void event(SceneEvent& event, const ContentNode& v, std::string_view what) = 0;

 protected:
  ~ValueReader() = default;
};

// A reflected type and what its values do: read themselves from content,
// copy, hash, show their references, and pass through a Value. Made once
// per type by Registry::typeOf.
struct TypeInfo {
  Kind kind;
  std::string name;
  // Copies a value of this type (the references stay as they are).
  void (*assign)(void* dst, const void* src) = nullptr;
  // Reads the value at `p` from `v`; a mistake is reported for `what`
  // (Class.field[2].part) and leaves the value as it was.
  void (*read)(const TypeInfo& t, void* p, const ContentNode& v, ValueReader& in,
               std::string_view what) = nullptr;
  // Adds the value to a state hash.
  void (*hash)(const TypeInfo& t, const void* p, StateHasher& h) = nullptr;
  // Calls `visit` on each reference the value holds, inside lists, records
  // and event calls too; null for types that cannot hold one.
  void (*visitRefs)(const TypeInfo& t, void* p, void (*visit)(RefBase&, void*), void* ctx) = nullptr;
  // A plain value (bool, int, enum, float, text, reference) as a Value and
  // back; null for the others. `put` is false when `v` does not fit.
  void (*get)(const TypeInfo& t, const void* p, Value& out) = nullptr;
  bool (*put)(const TypeInfo& t, void* p, const Value& v) = nullptr;
  // Enum
  int (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int) = nullptr;
  // Object and Component references
  RefBase* (*asRef)(void*) = nullptr;
  // Component references: the component of the referenced type on an object,
  // and whether a component is of that type.
  Component* (*findOn)(const SceneObject&) = nullptr;
  bool (*holds)(const Component*) = nullptr;
  // List
  const TypeInfo* element = nullptr;
  std::size_t (*listSize)(const void*) = nullptr;
  void (*listResize)(void*, std::size_t) = nullptr;
  void* (*listAt)(void*, std::size_t) = nullptr;
  // Struct
  const ClassInfo* structInfo = nullptr;
};

// Reads a value of type `t` from content (TypeInfo::read), refusing the
// append form anywhere but on an event.
void readValue(const TypeInfo& t, void* p, const ContentNode& v, ValueReader& in, std::string_view what);

// FNV-1a over the bytes of a state, the same on every platform.
class StateHasher {
 public:
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 1099511628211ull;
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
  // An object or a component by its object's path.
  void ref(const Object* o);
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

namespace detail {
struct FieldAccess {
  virtual ~FieldAccess() = default;
  virtual void* address(void* owner) const = 0;
};
template <class C, class M>
struct FieldAccessImpl final : FieldAccess {
  M C::*member;
  explicit FieldAccessImpl(M C::*m) : member(m) {}
  void* address(void* owner) const override { return &(static_cast<C*>(owner)->*member); }
};
template <class... A>
struct FirstArg {
  using type = void;
};
template <class A>
struct FirstArg<A> {
  using type = std::remove_cvref_t<A>;
};
struct OpCaller {
  virtual ~OpCaller() = default;
  // The id of the routine it started, for operations returning one; else 0.
  virtual RoutineId call(Component& c, void* self, const Value& a) const = 0;
  // Whether it calls the member function `fn` points at, of type `type`.
  virtual bool calls(const std::type_info& type, const void* fn) const = 0;
};
}  // namespace detail

struct FieldInfo {
  std::string name;
  const TypeInfo* type = nullptr;
  std::unique_ptr<detail::FieldAccess> access;
  // `owner` is the class pointer (ClassInfo::self of a component, or the struct).
  void* address(void* owner) const { return access->address(owner); }
};

struct OpInfo {
  std::string name;
  ValueKind arg = ValueKind::None;
  bool returnsRoutine = false;
  std::unique_ptr<detail::OpCaller> caller;
  // Calls the operation; an argument of the wrong kind is converted where it
  // is a number, otherwise the default value is passed. Returns the id of the
  // routine it started (operations returning a routine), else 0.
  RoutineId call(Component& c, const Value& a) const;
};

// The lifecycle hooks a component class overrides (bits of ClassInfo::hooks).
enum HookBit : unsigned {
  HookCreated = 1u << 0,
  HookEnabled = 1u << 1,
  HookStarted = 1u << 2,
  HookUpdate = 1u << 3,
  HookLateUpdate = 1u << 4,
  HookFixedUpdate = 1u << 5,
  HookDisabled = 1u << 6,
  HookDestroyed = 1u << 7,
  HookTriggerEnter = 1u << 8,
  HookTriggerStay = 1u << 9,
  HookTriggerExit = 1u << 10,
  HookLoaded = 1u << 11,
};

// A reflected class: a component type, or a plain struct used as a field.
struct ClassInfo {
  std::string name;
  unsigned hooks = 0;  // HookBit of every hook the class overrides
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*create)() = nullptr;  // components only
  void* (*self)(Component*) = nullptr;
  bool (*isInstance)(const Component*) = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  // The operation that calls the member function `fn` points at, of type `type`.
  const OpInfo* op(const std::type_info& type, const void* fn) const;
  void* addressOf(Component& c, const FieldInfo& f) const { return f.address(self(&c)); }
};

template <class T>
class ClassBuilder;

template <class T>
concept Reflected = requires(ClassBuilder<T>& b) {
  T::reflect(b);
};

namespace detail {
// Registry::typeOf, for the builder declared before the registry.
template <class T>
const TypeInfo& typeIn(Registry& r);
}  // namespace detail

template <class T>
class ClassBuilder {
 public:
  ClassBuilder(Registry& registry, ClassInfo& info) : registry_(registry), info_(info) {}

  // Fields declared in T or one of its bases.
  template <class M, class Owner>
  requires std::is_base_of_v<Owner, T> ClassBuilder& field(std::string name, M Owner::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &detail::typeIn<M>(registry_);
    f.access = std::make_unique<detail::FieldAccessImpl<T, M>>(static_cast<M T::*>(member));
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class R, class Owner, class... A>
  requires std::is_base_of_v<Owner, T> &&
      (sizeof...(A) <= 1) ClassBuilder& op(std::string name, R (Owner::*fn)(A...)) {
    OpInfo o;
    o.name = std::move(name);
    o.returnsRoutine = std::is_same_v<R, Routine>;
    if constexpr (sizeof...(A) == 1) o.arg = argKindOf<typename detail::FirstArg<A...>::type>();
    o.caller = std::make_unique<Caller<R, Owner, A...>>(fn);
    info_.ops.push_back(std::move(o));
    return *this;
  }

 private:
  template <class A>
  static constexpr ValueKind argKindOf() {
    if constexpr (std::is_same_v<A, int>)
      return ValueKind::Int;
    else if constexpr (std::is_same_v<A, float>)
      return ValueKind::Float;
    else if constexpr (std::is_same_v<A, bool>)
      return ValueKind::Bool;
    else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>)
      return ValueKind::String;
    else if constexpr (std::is_same_v<A, SceneObject*>)
      return ValueKind::Object;
    else
      static_assert(sizeof(A) == 0, "operation argument must be int, float, bool, text or SceneObject*");
  }

  // Kept as declared (in T or a base), so code naming the member finds it.
  template <class R, class Owner, class... A>
  struct Caller final : detail::OpCaller {
    R (Owner::*fn)(A...);
    explicit Caller(R (Owner::*f)(A...)) : fn(f) {}
    RoutineId call(Component& c, void* self, const Value& a) const override;
    bool calls(const std::type_info& type, const void* f) const override {
      return type == typeid(fn) && *static_cast<decltype(fn) const*>(f) == fn;
    }
  };

  Registry& registry_;
  ClassInfo& info_;
};

RoutineId startRoutineFor(Component& c, Routine r);

template <class T>
template <class R, class Owner, class... A>
RoutineId ClassBuilder<T>::Caller<R, Owner, A...>::call(Component& c, void* self, const Value& a) const {
  T* obj = static_cast<T*>(self);
  auto run = [&](auto&&... args) -> RoutineId {
    if constexpr (std::is_same_v<R, Routine>) {
      return startRoutineFor(c, (obj->*fn)(std::forward<decltype(args)>(args)...));
    } else {
      (obj->*fn)(std::forward<decltype(args)>(args)...);
      return 0;
    }
  };
  if constexpr (sizeof...(A) == 0) {
    return run();
  } else {
    using P = typename detail::FirstArg<A...>::type;
    if constexpr (std::is_same_v<P, int>) {
      return run(a.i);
    } else if constexpr (std::is_same_v<P, float>) {
      return run(a.f);
    } else if constexpr (std::is_same_v<P, bool>) {
      return run(a.b);
    } else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>) {
      return run(P(a.s));
    } else {
      return run(a.o.get());
    }
  }
}

namespace detail {
// The unqualified name of a class, from the compiler's own spelling of T.
template <class T>
constexpr std::string_view className() {
  std::string_view s = __PRETTY_FUNCTION__;
  const std::size_t from = s.find("T = ") + 4;
  s = s.substr(from, s.find_first_of(";]", from) - from);
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') ++depth;
    if (s[i] == '>') --depth;
    if (depth == 0 && s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') start = i + 2;
  }
  return s.substr(start);
}

template <class T, class Fn>
constexpr bool overrides(Fn) {
  return !std::is_same_v<Fn, void (Component::*)()> && !std::is_same_v<Fn, void (Component::*)(Collider&)>;
}

template <class T>
constexpr unsigned hooksOf() {
  unsigned h = 0;
  if (overrides<T>(&T::created)) h |= HookCreated;
  if (overrides<T>(&T::enabled)) h |= HookEnabled;
  if (overrides<T>(&T::started)) h |= HookStarted;
  if (overrides<T>(&T::update)) h |= HookUpdate;
  if (overrides<T>(&T::lateUpdate)) h |= HookLateUpdate;
  if (overrides<T>(&T::fixedUpdate)) h |= HookFixedUpdate;
  if (overrides<T>(&T::disabled)) h |= HookDisabled;
  if (overrides<T>(&T::destroyed)) h |= HookDestroyed;
  if (overrides<T>(&T::triggerEnter)) h |= HookTriggerEnter;
  if (overrides<T>(&T::triggerStay)) h |= HookTriggerStay;
  if (overrides<T>(&T::triggerExit)) h |= HookTriggerExit;
  if (overrides<T>(&T::loaded)) h |= HookLoaded;
  return h;
}
}  // namespace detail

// Names every component class, its fields and its operations. An instance,
// so a test can build its own.
class Registry {
 public:
  // Registers T under its own class name, the name scenes bind to. A second
  // class of the same name, or T twice, is refused with std::logic_error.
  template <class T>
  requires std::derived_from<T, Component> && Reflected<T> ClassInfo& add() {
    static_assert(!detail::className<T>().empty());
    auto info = std::make_unique<ClassInfo>();
    info->name = std::string(detail::className<T>());
    info->hooks = detail::hooksOf<T>();
    info->type = typeid(T);
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
    info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    ClassBuilder<T> b(*this, *info);
    T::reflect(b);
    return insert(std::move(info));
  }

  // The record of a field type, made once per registry on first use.
  template <class T>
  const TypeInfo& typeOf();

  const ClassInfo* find(std::string_view name) const;
  const ClassInfo* find(std::type_index type) const;
  template <class T>
  const ClassInfo* find() const {
    return find(std::type_index(typeid(T)));
  }
  const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }

 private:
  ClassInfo& insert(std::unique_ptr<ClassInfo> info);

  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::unordered_map<std::string, ClassInfo*> byName_;
  std::unordered_map<std::type_index, ClassInfo*> byType_;
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> types_;
  std::vector<std::unique_ptr<ClassInfo>> records_;  // reflected structs used as fields
};

namespace detail {
// Defined in scene_object.h.
template <class T>
Component* findComponentOn(const SceneObject& o);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};

template <class T>
void assignValue(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

template <class T>
const TypeInfo& typeIn(Registry& r) {
  return r.typeOf<T>();
}

// Gives a type the operations of its kind (read, hash, references, Value),
// once its kind, element or record are known.
void setValueOps(TypeInfo& t);
}  // namespace detail

template <class T>
const TypeInfo& Registry::typeOf() {
  using namespace detail;
  if (auto it = types_.find(typeid(T)); it != types_.end()) return *it->second;
  TypeInfo t{};
  t.assign = &assignValue<T>;
  if constexpr (std::is_same_v<T, bool>) {
    t.kind = Kind::Bool;
    t.name = "bool";
  } else if constexpr (std::is_same_v<T, int>) {
    t.kind = Kind::Int;
    t.name = "int";
  } else if constexpr (std::is_same_v<T, float>) {
    t.kind = Kind::Float;
    t.name = "float";
  } else if constexpr (std::is_same_v<T, std::string>) {
    t.kind = Kind::String;
    t.name = "text";
  } else if constexpr (std::is_same_v<T, Vec2>) {
    t.kind = Kind::Vec2;
    t.name = "vector2";
  } else if constexpr (std::is_same_v<T, Vec3>) {
    t.kind = Kind::Vec3;
    t.name = "vector3";
  } else if constexpr (std::is_same_v<T, Vec4>) {
    t.kind = Kind::Vec4;
    t.name = "colour";
  } else if constexpr (std::is_same_v<T, Quat>) {
    t.kind = Kind::Quat;
    t.name = "rotation";
  } else if constexpr (std::is_enum_v<T>) {
    t.kind = Kind::Enum;
    t.name = "enum";
    t.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
    t.setEnum = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    t.asRef = [](void* p) -> RefBase* { return static_cast<RefBase*>(static_cast<T*>(p)); };
    if constexpr (std::is_same_v<Target, SceneObject>) {
      t.kind = Kind::Object;
      t.name = "object";
    } else {
      static_assert(std::is_base_of_v<Component, Target>, "Ref of a component or a SceneObject");
      t.kind = Kind::Component;
      t.name = "component";
      t.findOn = &findComponentOn<Target>;
      t.holds = [](const Component* c) { return dynamic_cast<const Target*>(c) != nullptr; };
    }
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    t.kind = Kind::List;
    t.name = "list";
    t.element = &typeOf<E>();  // may add to types_; `t` is not in it yet
    t.listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
    t.listResize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
    t.listAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
  } else if constexpr (std::is_same_v<T, SceneEvent>) {
    t.kind = Kind::Event;
    t.name = "event";
  } else if constexpr (Reflected<T>) {
    auto info = std::make_unique<ClassInfo>();
    info->type = typeid(T);
    ClassBuilder<T> b(*this, *info);
    T::reflect(b);
    t.kind = Kind::Struct;
    t.name = "record";
    t.structInfo = info.get();
    records_.push_back(std::move(info));
  } else {
    static_assert(sizeof(T) == 0, "field type cannot be reflected");
  }
  setValueOps(t);
  return *types_.emplace(typeid(T), std::make_unique<TypeInfo>(std::move(t))).first->second;
}

}  // namespace sf
