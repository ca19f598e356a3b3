// What the values of each kind of reflected type do: read themselves from
// content, hash, show their references and pass through a Value. The scene
// loader, the tree copy, the state hash and the playtest runner all go
// through these.
#include <string>

#include "platform/content_reader.h"
#include "platform/number_text.h"
#include "platform/reflect.h"
#include "platform/scene_event.h"
#include "platform/scene_object.h"

namespace sf {

namespace {

// Reports a mismatch at the node's own line. `what` is the path built up on the way down, such as
// waves[2].count, so the message names the exact value inside nested lists and records.
void bad(const ContentNode& v, ValueReader& in, std::string_view expected, std::string_view what) {
  ContentReader& f = in.file();
  f.error(f.lineOf(v), "expected " + std::string(expected) + " for " + std::string(what) + ", got " +
                           ContentReader::describe(v));
}

// ---- reading ------------------------------------------------------------------

template <class T>
void readScalar(const TypeInfo&, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  in.file().lineOf(v);
  if (ContentReader::read(v, *static_cast<T*>(p))) return;
  // The wording follows T: bool and int have their own, and float, the remaining type setValueOps
  // uses, falls through to "a number".
  bad(v, in,
      std::is_same_v<T, bool>  ? "true or false"
      : std::is_same_v<T, int> ? "an int"
                               : "a number",
      what);
}

void readText(const TypeInfo&, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  in.file().lineOf(v);
  // Null is a valid way to write an empty text, not an error. Any scalar is taken as its
  // characters, so a bare 12 gives the text "12"; only lists and maps are refused.
  if (v.isNull()) {
    static_cast<std::string*>(p)->clear();
  } else if (v.isScalar()) {
    static_cast<std::string*>(p)->assign(v.scalar());
  } else {
    bad(v, in, "a text", what);
  }
}

// Serves Vec2 and Vec3. The target is written as a plain array of N floats, so those types must
// keep their components next to each other, in order and first in the struct.
template <std::size_t N>
void readFloats(const TypeInfo&, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  in.file().lineOf(v);
  if (!ContentReader::readFloats(v, N, static_cast<float*>(p)))
    bad(v, in, N == 2 ? "[x, y]" : "[x, y, z]", what);
}

void readColour(const TypeInfo&, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  in.file().lineOf(v);
  // Read into a local, so a malformed colour leaves the target as it was. Four numbers are tried
  // before three; [1, 0.5, 0] matches only the second try and keeps the alpha of 1 set here.
  Vec4 c{0.0f, 0.0f, 0.0f, 1.0f};
  if (ContentReader::readFloats(v, 4, &c.x) || ContentReader::readFloats(v, 3, &c.x)) {
    *static_cast<Vec4*>(p) = c;
  } else {
    bad(v, in, "a colour [r, g, b, a]", what);
  }
}

void readRotation(const TypeInfo&, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  in.file().lineOf(v);
  // The content holds Euler angles, the field a quaternion. The angles go through a local, so the
  // target changes only once all three have been read.
  Vec3 e{0.0f};
  if (ContentReader::readFloats(v, 3, &e.x)) {
    *static_cast<Quat*>(p) = quatFromEuler(e);
  } else {
    bad(v, in, "a rotation in Euler degrees [x, y, z]", what);
  }
}

void readEnum(const TypeInfo& t, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  in.file().lineOf(v);
  int i = 0;
  if (ContentReader::read(v, i)) {
    // The type does the store, because the enum type behind `p` is not known here; writing through
    // an int pointer would assume its size.
    t.setEnum(p, i);
  } else {
    bad(v, in, "an enum value (an int)", what);
  }
}

// Only the text of the path is checked here. Finding the object is left to the ValueReader, which
// gets the reference, its type, the path and the line.
void readRef(const TypeInfo& t, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  const int line = in.file().lineOf(v);
  RefBase* r = t.asRef(p);
  if (v.isNull()) {
    r->reset();
  } else if (v.isScalar() && isObjectPath(v.scalar())) {
    // Emptied first, so the old target cannot linger if the ValueReader does not fill the
    // reference.
    r->reset();
    in.reference(*r, t, v.scalar(), line);
  } else {
    bad(v, in, "an absolute path \"/Root/Child\", \"template:NAME\" or null", what);
  }
}

// Content replaces the whole list: it is resized to the number of entries and each one is read in
// place. Null means an empty list.
void readList(const TypeInfo& t, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  in.file().lineOf(v);
  if (v.isNull()) {
    t.listResize(p, 0);
  } else if (v.isList()) {
    t.listResize(p, v.size());
    std::size_t i = 0;
    for (const ContentNode& e : v) {
      // Goes through readValue and not the element's own read, so the append check holds at each
      // depth. The third element of `waves` is named waves[2] in messages.
      readValue(*t.element, t.listAt(p, i), e, in, std::string(what) + "[" + std::to_string(i) + "]");
      ++i;
    }
  } else {
    bad(v, in, "a list", what);
  }
}

void readRecord(const TypeInfo& t, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  in.file().lineOf(v);
  // Null leaves the record as it is, unlike a text, list or reference, which null empties.
  if (v.isNull()) return;
  if (!v.isMap()) {
    bad(v, in, "a record (a map)", what);
    return;
  }
  // Driven by the keys in the content, not by the fields of the type: a field that is not
  // mentioned keeps its present value. An unknown key is reported at its own line and the
  // remaining keys are still read.
  for (const auto& kv : v.pairs()) {
    const FieldInfo* f = t.structInfo->field(kv.key.scalar());
    if (!f) {
      ContentReader& file = in.file();
      file.error(file.lineOf(kv.key),
                 "expected a field of the record " + std::string(what) + ", got \"" + kv.key.text() + "\"");
      continue;
    }
    readValue(*f->type, f->address(p), kv.value, in, std::string(what) + "." + f->name);
  }
}

// Reading the calls is the ValueReader's work. The node is passed on whole, including a map with
// append, which readValue lets through for events.
void readEvent(const TypeInfo&, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  in.event(*static_cast<SceneEvent*>(p), v, what);
}

// ---- hashing ------------------------------------------------------------------

template <class T>
void hashPod(const TypeInfo&, const void* p, StateHasher& h) {
  h.pod(*static_cast<const T*>(p));
}
void hashText(const TypeInfo&, const void* p, StateHasher& h) { h.text(*static_cast<const std::string*>(p)); }
void hashEnum(const TypeInfo& t, const void* p, StateHasher& h) { h.pod(t.getEnum(p)); }
void hashRef(const TypeInfo& t, const void* p, StateHasher& h) {
  // The cast is there because asRef takes a mutable pointer; the reference is only read.
  h.ref(t.asRef(const_cast<void*>(p))->object());
}
void hashList(const TypeInfo& t, const void* p, StateHasher& h) {
  const std::size_t n = t.listSize(p);
  // The count goes in before the elements so that the borders between lists matter: [1] then [2,
  // 3] feeds 1,1,2,2,3 while [1, 2] then [3] feeds 2,1,2,1,3. Without it both would feed 1,2,3.
  h.count(n);
  for (std::size_t i = 0; i < n; ++i) t.element->hash(*t.element, t.listAt(const_cast<void*>(p), i), h);
}
void hashRecord(const TypeInfo& t, const void* p, StateHasher& h) {
  // Fields go in the order of the type's field list, so reordering that list changes the hash. No
  // count is needed, as the number of fields is fixed by the type.
  for (const FieldInfo& f : t.structInfo->fields) f.type->hash(*f.type, f.address(const_cast<void*>(p)), h);
}
// The configured calls: their count (code listeners come and go).
void hashEvent(const TypeInfo&, const void* p, StateHasher& h) {
  h.count(static_cast<const SceneEvent*>(p)->calls().size());
}

// ---- references ---------------------------------------------------------------

using Visit = void (*)(RefBase&, void*);

// Hands out the reference itself and not its target, so a visitor can point it elsewhere.
void visitRef(const TypeInfo& t, void* p, Visit visit, void* ctx) { visit(*t.asRef(p), ctx); }
void visitList(const TypeInfo& t, void* p, Visit visit, void* ctx) {
  // The size is read once, so a visitor must not resize the list. The element's visitRefs needs no
  // null check: setValueOps installs this function only when there is one.
  for (std::size_t i = 0, n = t.listSize(p); i < n; ++i)
    t.element->visitRefs(*t.element, t.listAt(p, i), visit, ctx);
}
void visitRecord(const TypeInfo& t, void* p, Visit visit, void* ctx) {
  for (const FieldInfo& f : t.structInfo->fields) {
    // A record may mix fields with and without references, so here each field has to be checked.
    if (f.type->visitRefs) f.type->visitRefs(*f.type, f.address(p), visit, ctx);
  }
}
void visitEvent(const TypeInfo&, void* p, Visit visit, void* ctx) {
  // Each configured call holds two references, its target and its object argument. Both are
  // visited whatever the kind of the argument, so a visitor must cope with empty ones.
  for (SceneEvent::Call& c : static_cast<SceneEvent*>(p)->calls()) {
    visit(c.target, ctx);
    visit(c.arg.o, ctx);
  }
}

// ---- as a Value ---------------------------------------------------------------

void getBool(const TypeInfo&, const void* p, Value& v) {
  // Cleared first, so a Value that is used again carries no text or object from its previous kind.
  v = {};
  v.kind = ValueKind::Bool;
  v.b = *static_cast<const bool*>(p);
}
void getInt(const TypeInfo& t, const void* p, Value& v) {
  v = {};
  v.kind = ValueKind::Int;
  // Shared by ints and enums; both come out as ValueKind::Int. The float copy lets a reader that
  // wants a number use `f` for either kind: 3 also gives 3.0.
  v.i = t.kind == Kind::Enum ? t.getEnum(p) : *static_cast<const int*>(p);
  v.f = static_cast<float>(v.i);
}
void getFloat(const TypeInfo&, const void* p, Value& v) {
  v = {};
  v.kind = ValueKind::Float;
  v.f = *static_cast<const float*>(p);
}
void getText(const TypeInfo&, const void* p, Value& v) {
  v = {};
  v.kind = ValueKind::String;
  v.s = *static_cast<const std::string*>(p);
}
void getRef(const TypeInfo& t, const void* p, Value& v) {
  v = {};
  v.kind = ValueKind::Object;
  const Object* o = t.asRef(const_cast<void*>(p))->object();
  // A component is passed as the object it sits on, so the Value does not say which component it
  // was; putRef finds it again from the type of the receiving field. The path in `s` is what
  // written() prints, and it stays empty for an empty reference.
  if (const auto* c = dynamic_cast<const Component*>(o)) o = &c->object();
  if (const auto* so = dynamic_cast<const SceneObject*>(o)) {
    v.o = const_cast<SceneObject*>(so);
    v.s = so->path();
  }
}

bool putBool(const TypeInfo&, void* p, const Value& v) {
  // As in the other put functions, a Value of the wrong kind returns false and leaves the target
  // untouched.
  if (v.kind != ValueKind::Bool) return false;
  *static_cast<bool*>(p) = v.b;
  return true;
}
bool putInt(const TypeInfo& t, void* p, const Value& v) {
  if (v.kind != ValueKind::Int) return false;
  if (t.kind == Kind::Enum) {
    t.setEnum(p, v.i);
  } else {
    *static_cast<int*>(p) = v.i;
  }
  return true;
}
bool putFloat(const TypeInfo&, void* p, const Value& v) {
  // Conversion goes one way: an int 3 is accepted as 3.0, but putInt refuses a float, even a whole
  // one.
  if (!v.isNumber()) return false;
  *static_cast<float*>(p) = v.kind == ValueKind::Int ? static_cast<float>(v.i) : v.f;
  return true;
}
bool putText(const TypeInfo&, void* p, const Value& v) {
  if (v.kind != ValueKind::String) return false;
  *static_cast<std::string*>(p) = v.s;
  return true;
}
// A component reference takes the component of its type on the object.
bool putRef(const TypeInfo& t, void* p, const Value& v) {
  if (v.kind != ValueKind::Object) return false;
  RefBase* r = t.asRef(p);
  SceneObject* o = v.o.get();
  if (!o) {
    // An empty object is a legal value and clears the reference. That differs from an object
    // without the wanted component, which returns false and keeps the old target.
    r->reset();
  } else if (t.kind == Kind::Object) {
    r->assign(o);
  } else if (Component* c = t.findOn(*o)) {
    r->assign(c);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The common entry for reading any value; readList and readRecord come back through it for what
// they contain.
void readValue(const TypeInfo& t, void* p, const ContentNode& v, ValueReader& in, std::string_view what) {
  // Checked before the type's own read, so that a list written with append gets this message and
  // not the general "expected a list". A struct that really has a field called append is exempt.
  if (t.kind != Kind::Event && v.isMap() && v["append"] &&
      !(t.kind == Kind::Struct && t.structInfo->field("append"))) {
    ContentReader& f = in.file();
    f.error(f.lineOf(v),
            "expected append only on an event (a list of calls), got it on " + std::string(what));
    return;
  }
  t.read(t, p, v, in, what);
}

// Hashes the path and not the address, which differs from run to run. A component counts as its
// object, so references to two components of one object hash alike.
void StateHasher::ref(const Object* o) {
  if (auto* so = dynamic_cast<const SceneObject*>(o)) {
    text(so->path());
  } else if (auto* c = dynamic_cast<const Component*>(o)) {
    text(c->object().path());
  } else {
    text("null");
  }
}

std::string Value::written() const {
  switch (kind) {
    case ValueKind::None:
      return "nothing";
    case ValueKind::Int:
      return std::to_string(i);
    case ValueKind::Float:
      return shortestDecimal(f);
    case ValueKind::Bool:
      return b ? "true" : "false";
    case ValueKind::String:
      return "\"" + s + "\"";
    case ValueKind::Object:
      // getRef leaves `s` empty for an empty reference, which is how null is told from a path
      // here.
      return s.empty() ? "null" : s;
  }
  return {};
}

namespace detail {

// Fills in the functions for one type by its kind. Each kind gets read and hash, so callers use
// those unchecked; get, put and visitRefs are set for some kinds only. The element type of a list
// and the field types of a struct must have been through here first, because their visitRefs
// decides this one's.
void setValueOps(TypeInfo& t) {
  switch (t.kind) {
    case Kind::Bool:
      t.read = &readScalar<bool>;
      t.hash = &hashPod<bool>;
      t.get = &getBool;
      t.put = &putBool;
      break;
    case Kind::Int:
      t.read = &readScalar<int>;
      t.hash = &hashPod<int>;
      t.get = &getInt;
      t.put = &putInt;
      break;
    case Kind::Float:
      t.read = &readScalar<float>;
      t.hash = &hashPod<float>;
      t.get = &getFloat;
      t.put = &putFloat;
      break;
    case Kind::String:
      t.read = &readText;
      t.hash = &hashText;
      t.get = &getText;
      t.put = &putText;
      break;
    case Kind::Vec2:
      t.read = &readFloats<2>;
      t.hash = &hashPod<Vec2>;
      break;
    case Kind::Vec3:
      t.read = &readFloats<3>;
      t.hash = &hashPod<Vec3>;
      break;
    case Kind::Vec4:
      t.read = &readColour;
      t.hash = &hashPod<Vec4>;
      break;
    // Read as three angles but hashed as the stored quaternion.
    case Kind::Quat:
      t.read = &readRotation;
      t.hash = &hashPod<Quat>;
      break;
    case Kind::Enum:
      t.read = &readEnum;
      t.hash = &hashEnum;
      t.get = &getInt;
      t.put = &putInt;
      break;
    case Kind::Object:
    case Kind::Component:
      t.read = &readRef;
      t.hash = &hashRef;
      t.visitRefs = &visitRef;
      t.get = &getRef;
      t.put = &putRef;
      break;
    case Kind::List:
      t.read = &readList;
      t.hash = &hashList;
      // Lists of plain values hold nothing to visit: no walk over them.
      if (t.element->visitRefs) t.visitRefs = &visitList;
      break;
    case Kind::Struct:
      t.read = &readRecord;
      t.hash = &hashRecord;
      // One field with references is enough. With none, visitRefs stays unset, so lists and
      // records that contain this type can skip it too.
      for (const FieldInfo& f : t.structInfo->fields) {
        if (f.type->visitRefs) t.visitRefs = &visitRecord;
      }
      break;
    case Kind::Event:
      t.read = &readEvent;
      t.hash = &hashEvent;
      // Set without a condition: whether an event has calls depends on the value, not on the type.
      t.visitRefs = &visitEvent;
      break;
  }
}

}  // namespace detail

}  // namespace sf
