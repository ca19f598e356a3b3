#include "platform/reflect.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/number_text.h"
#include "platform/scene_object.h"

namespace sf {

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "none";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::String:
      return "text";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Object:
      return "object";
  }
  return "?";
}

namespace {
bool wholeNumber(std::string_view t, int& out) {
  const char* end = t.data() + t.size();
  auto [p, ec] = std::from_chars(t.data(), end, out);
  return !t.empty() && ec == std::errc() && p == end;
}
}  // namespace

bool isObjectPath(std::string_view t) {
  return (!t.empty() && t.front() == '/') || t.starts_with("template:");
}

bool parseArg(std::string_view t, ArgKind kind, Arg& out) {
  Arg a;
  a.kind = kind;
  switch (kind) {
    case ArgKind::None:
      return false;
    case ArgKind::Int:
      if (!wholeNumber(t, a.i)) return false;
      a.f = static_cast<float>(a.i);
      break;
    case ArgKind::Float:
      if (!parseFloat(t, a.f)) return false;
      break;
    case ArgKind::Bool:
      if (t != "true" && t != "false") return false;
      a.b = t == "true";
      break;
    case ArgKind::String:
      a.s = std::string(t);
      break;
    case ArgKind::Object:
      if (!isObjectPath(t)) return false;
      a.s = std::string(t);
      break;
  }
  out = std::move(a);
  return true;
}

Arg guessArg(std::string_view t, bool quoted) {
  Arg a;
  if (!quoted && parseArg(t, ArgKind::Bool, a)) {
    a.i = a.b ? 1 : 0;
    a.f = static_cast<float>(a.i);
  } else if (!quoted && parseArg(t, ArgKind::Int, a)) {
    a.b = a.i != 0;
  } else if (!quoted && parseArg(t, ArgKind::Float, a)) {
    a.i = static_cast<int>(a.f);
    a.b = a.f != 0.0f;
  } else {
    parseArg(t, ArgKind::String, a);
  }
  return a;
}

RoutineId OpInfo::call(Component& c, const Arg& a) const {
  const ClassInfo* cls = c.classInfo();
  void* self = cls ? cls->self(&c) : nullptr;
  if (!self) return 0;
  if (a.kind == arg || arg == ArgKind::None || arg == ArgKind::String || arg == ArgKind::Object) {
    return caller->call(c, self, a);
  }
  // Numbers convert between each other; anything else passes the default.
  Arg conv = a;
  const double v = a.kind == ArgKind::Int     ? a.i
                   : a.kind == ArgKind::Float ? a.f
                   : a.kind == ArgKind::Bool  ? (a.b ? 1.0 : 0.0)
                                              : 0.0;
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
