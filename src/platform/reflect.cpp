/*
 * Turns written arguments into typed values and uses them to call component operations looked up
 * by name. Text goes through parseArg when the receiver's kind is known, or guessArg when it
 * isn't; the resulting Value reaches OpInfo::call, which adapts numbers to the parameter and hands
 * over to the typed caller. ClassInfo searches its own fields and operations in registration
 * order, while Registry indexes the classes by name and by C++ type.
 */
#include "platform/reflect.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "platform/number_text.h"
#include "platform/scene_object.h"

namespace sf {

const char* valueKindName(ValueKind k) {
  switch (k) {
    case ValueKind::None:
      return "none";
    case ValueKind::Int:
      return "int";
    case ValueKind::Float:
      return "float";
    case ValueKind::String:
      return "text";
    case ValueKind::Bool:
      return "bool";
    case ValueKind::Object:
      return "object";
  }
  return "?";
}

namespace {
// The number must fill the text: "12a" stops before the end and is refused, as are an empty text
// and a value outside int's range.
bool wholeNumber(std::string_view t, int& out) {
  const char* end = t.data() + t.size();
  auto [p, ec] = std::from_chars(t.data(), end, out);
  return !t.empty() && ec == std::errc() && p == end;
}
}  // namespace

// Checks the form, not that the object exists: "/" alone passes.
bool isObjectPath(std::string_view t) {
  return (!t.empty() && t.front() == '/') || t.starts_with("template:");
}

// Builds the result in a local, so a refused text leaves `out` as it was.
bool parseArg(std::string_view t, ValueKind kind, Value& out) {
  Value a;
  a.kind = kind;
  switch (kind) {
    case ValueKind::None:
      return false;
    case ValueKind::Int:
      if (!wholeNumber(t, a.i)) return false;
      a.f = static_cast<float>(a.i);
      break;
    case ValueKind::Float:
      if (!parseFloat(t, a.f)) return false;
      break;
    case ValueKind::Bool:
      if (t != "true" && t != "false") return false;
      a.b = t == "true";
      break;
    case ValueKind::String:
      a.s = std::string(t);
      break;
    case ValueKind::Object:
      if (!isObjectPath(t)) return false;
      a.s = std::string(t);
      break;
  }
  out = std::move(a);
  return true;
}

// Tries the narrowest kind first, since "3" would also fit a decimal and anything fits a text.
// "2.5" gives f 2.5, i 2 and b true.
Value guessArg(std::string_view t, bool quoted) {
  Value a;
  if (!quoted && parseArg(t, ValueKind::Bool, a)) {
    a.i = a.b ? 1 : 0;
    a.f = static_cast<float>(a.i);
  } else if (!quoted && parseArg(t, ValueKind::Int, a)) {
    a.b = a.i != 0;
  } else if (!quoted && parseArg(t, ValueKind::Float, a)) {
    // Beyond an int's range the int is its end, not an undefined cast.
    a.i = a.f >= 2147483647.0f ? INT_MAX : a.f <= -2147483648.0f ? INT_MIN : static_cast<int>(a.f);
    a.b = a.f != 0.0f;
  } else {
    parseArg(t, ValueKind::String, a);
  }
  return a;
}

// A result of 0 can mean no class record or an operation that starts no routine.
RoutineId OpInfo::call(Component& c, const Value& a) const {
  const ClassInfo* cls = c.classInfo();
  void* self = cls ? cls->self(&c) : nullptr;
  if (!self) return 0;
  // Text and object receivers get the Value unconverted, whatever its kind.
  if (a.kind == arg || arg == ValueKind::None || arg == ValueKind::String || arg == ValueKind::Object) {
    return caller->call(c, self, a);
  }
  // Numbers convert between each other; anything else passes the default.
  Value conv = a;
  const double v = a.kind == ValueKind::Int     ? a.i
                   : a.kind == ValueKind::Float ? a.f
                   : a.kind == ValueKind::Bool  ? (a.b ? 1.0 : 0.0)
                                                : 0.0;
  // Rounds where guessArg truncates: a Float 2.5 reaches an int operation as 3.
  conv.i = static_cast<int>(std::lround(v));
  conv.f = static_cast<float>(v);
  conv.b = v != 0.0;
  return caller->call(c, self, conv);
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
  for (const FieldInfo& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
  for (const OpInfo& o : ops) {
    if (o.name == n) return &o;
  }
  return nullptr;
}

const OpInfo* ClassInfo::op(const std::type_info& type, const void* fn) const {
  for (const OpInfo& o : ops) {
    if (o.caller->calls(type, fn)) return &o;
  }
  return nullptr;
}

// Both maps are checked before either changes. They point at the heap-held ClassInfo, so growth of
// `classes_` leaves their pointers valid.
ClassInfo& Registry::insert(std::unique_ptr<ClassInfo> info) {
  ClassInfo& ref = *info;
  if (byName_.contains(ref.name) || byType_.contains(ref.type)) {
    throw std::logic_error("component class \"" + ref.name + "\" is registered twice");
  }
  byName_[ref.name] = &ref;
  byType_[ref.type] = &ref;
  classes_.push_back(std::move(info));
  return ref;
}

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace sf
