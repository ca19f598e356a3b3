/*
 * Implements the playtest language: each row of kCommands points to a parse function that checks
 * one line's words and returns a Command to run later. Parsing settles what can be known early,
 * such as numbers, types, fields, operations and scene names, and reports trouble through
 * Parser::bad with a null result. The returned closure holds copies of those results and looks up
 * scene objects through Run only when it runs, since they may appear, vanish or be replaced by a
 * relaunch in between. ClassInfo pointers may be kept across a relaunch because the registry
 * belongs to the Game, not to the world.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "app/runner/autoplayer.h"
#include "app/runner/game.h"
#include "app/runner/playtest_command.h"
#include "app/runner/state_hash.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/number_text.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf::playtest {

namespace {

// Succeeds only if the whole word is one integer that fits 64 bits: "12a" stops early and fails,
// as do "", "+5" and "1.5". After a failure v may still hold the leading digits, so callers must
// not use it without setting it again.
bool parseInt(const std::string& s, std::int64_t& v) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto [p, ec] = std::from_chars(b, e, v);
  return ec == std::errc{} && p == e && !s.empty();
}

// A number for a message: whole ones as ints, the rest as the float they are.
std::string numberText(double v) {
  // Below 9e15 a double holds whole numbers exactly and the cast to long long cannot overflow. NaN
  // and infinities fail the first test and go to the line below.
  if (std::abs(v) < 9e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
  return shortestDecimal(static_cast<float>(v));
}

// A command that runs a function with what its parse captured.
template <class F>
class Act final : public Command {
 public:
  // Takes over the closure. run() is const, so the closure must be callable as const: it cannot be
  // a mutable lambda, and code that needs to change a captured value copies it first.
  explicit Act(F f) : f_(std::move(f)) {}
  void run(Run& r) const override { f_(r); }

 private:
  F f_;
};
template <class F>
std::unique_ptr<Command> act(F f) {
  // Deduces F from the argument, since a lambda's type has no name that a caller could write in
  // Act<F>.
  return std::make_unique<Act<F>>(std::move(f));
}

std::string vecText(Vec3 v) {
  std::string s(1, '(');
  s += shortestDecimal(v.x);
  s += ", ";
  s += shortestDecimal(v.y);
  s += ", ";
  s += shortestDecimal(v.z);
  s += ')';
  return s;
}

// A field named as Component.field, or one of the transform's parts.
struct FieldRef {
  // Two forms share this struct. With part set, cls, record and field stay null and name() must
  // not touch them; with part None, cls and field are set once fieldRef succeeds. For
  // "Foo.bar.baz" cls is Foo, record is bar and field is baz; for "Foo.bar" record stays null and
  // field is bar.
  const ClassInfo* cls = nullptr;
  const FieldInfo* record = nullptr;  // Component.record.field: the record holding `field`
  const FieldInfo* field = nullptr;
  enum class Part { None, Position, Rotation, Scale } part = Part::None;
  std::string name() const {
    if (part == Part::None) return cls->name + "." + (record ? record->name + "." : "") + field->name;
    return part == Part::Position   ? "Transform.position"
           : part == Part::Rotation ? "Transform.rotation"
                                    : "Transform.scale";
  }
};

// Finds the memory of the field inside a live component. For a field in a record this takes two
// steps: the record's address within the component, then the field's address within that record,
// because a record's fields are relative to the record.
void* addressIn(Component& comp, const FieldRef& f) {
  if (!f.record) return f.cls->addressOf(comp, *f.field);
  return f.field->address(f.cls->addressOf(comp, *f.record));
}

bool fieldRef(Parser& p, std::size_t i, FieldRef& f) {
  const std::string& s = p.word(i);
  // The first dot ends the type name and the rest is the field, perhaps with one more dot for a
  // record. "Foo.bar.baz" splits into "Foo" and "bar.baz", and the second part is split again
  // further down.
  const auto dot = s.find('.');
  if (dot == std::string::npos) return p.bad("expected Component.field, got \"" + s + "\"");
  const std::string type = s.substr(0, dot);
  const std::string name = s.substr(dot + 1);
  // Handled before the registry lookup because position, rotation and scale are reached through
  // the object's Transform and not through reflected fields. Success here leaves cls null, so
  // callers must test part before using cls or field.
  if (type == "Transform") {
    f.part = name == "position"   ? FieldRef::Part::Position
             : name == "rotation" ? FieldRef::Part::Rotation
             : name == "scale"    ? FieldRef::Part::Scale
                                  : FieldRef::Part::None;
    if (f.part != FieldRef::Part::None) return true;
    return p.bad("expected Transform.position, Transform.rotation or Transform.scale, got \"" + s + "\"");
  }
  if (!p.component(type, f.cls)) return false;
  const auto inner = name.find('.');
  // Without a second dot, inner is npos and substr returns the whole name, so this one lookup
  // serves both forms.
  f.field = f.cls->field(name.substr(0, inner));
  if (!f.field) return p.bad("expected a field of " + f.cls->name + ", got \"" + name + "\"");
  if (inner != std::string::npos) {
    const ClassInfo* rec = f.field->type->kind == Kind::Struct ? f.field->type->structInfo : nullptr;
    if (!rec)
      return p.bad("expected a record at " + f.cls->name + "." + f.field->name + ", got " +
                   f.field->type->name);
    // The field found first turns out to be the record, so it moves to record before field is
    // replaced by the member. Only one level is split: for "A.b.c.d" the member looked up is
    // "c.d".
    f.record = f.field;
    const std::string member = name.substr(inner + 1);
    f.field = rec->field(member);
    if (!f.field)
      return p.bad("expected a field of " + f.cls->name + "." + f.record->name + ", got \"" + member + "\"");
  }
  // Checks the final field, after any record step. Only kinds that can be written as a single
  // value on a script line pass; a whole record or another compound type is refused here, so fits,
  // set and expect need not deal with it.
  switch (f.field->type->kind) {
    case Kind::Bool:
    case Kind::Int:
    case Kind::Float:
    case Kind::String:
    case Kind::Enum:
    case Kind::Object:
    case Kind::Component:
      return true;
    default:
      return p.bad("expected a field holding a number, bool, text, enum or reference, got " + f.cls->name +
                   "." + f.field->name + " of type " + f.field->type->name);
  }
}

// Whether `v` can be compared with or written to the field; a path in
// quotes names an object too.
bool fits(Parser& p, const FieldRef& f, Value& v, bool ordered) {
  // May change v: a quoted text starting with '/' becomes an Object value when the field is a
  // reference, which makes the later lookup by path work. An int or enum field takes only an int
  // for == and for writing, but any number for an ordered test, so a script may ask for count <
  // 2.5. Bools, texts and references have no order and refuse one.
  bool ok = false;
  switch (f.field->type->kind) {
    case Kind::Bool:
      ok = v.kind == ValueKind::Bool && !ordered;
      break;
    case Kind::Int:
    case Kind::Enum:
      ok = v.kind == ValueKind::Int || (ordered && v.isNumber());
      break;
    case Kind::Float:
      ok = v.isNumber();
      break;
    case Kind::String:
      ok = v.kind == ValueKind::String && !ordered;
      break;
    case Kind::Object:
    case Kind::Component:
      if (v.kind == ValueKind::String && v.s.starts_with('/')) v.kind = ValueKind::Object;
      ok = v.kind == ValueKind::Object && !ordered;
      break;
    default:
      break;
  }
  if (ok) return true;
  // The value is the last word in both set and expect, so the last word is the one to quote in the
  // message.
  return p.bad(std::string("expected a value ") + (ordered ? "ordered against " : "for ") + f.name() + " (" +
               f.field->type->name + "), got \"" + p.word(p.argc()) + "\"");
}

// Reads three words in a row starting at `from`; the caller must have checked that they exist.
// Parser::number records the error for the first bad one, and v is written only when all three
// parse.
bool vector3(Parser& p, std::size_t from, Vec3& v) {
  double x = 0, y = 0, z = 0;
  if (!p.number(from, x) || !p.number(from + 1, y) || !p.number(from + 2, z)) return false;
  v = Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  return true;
}

// The default branch serves Scale. Position and rotation come from the Transform's accessors while
// scale is the object's own localScale, the same split that setTransform writes.
Vec3 readPart(const SceneObject& o, FieldRef::Part part) {
  const Transform& t = o.transform();
  switch (part) {
    case FieldRef::Part::Position:
      return t.position();
    case FieldRef::Part::Rotation:
      return t.eulerAngles();
    default:
      return t.localScale;
  }
}

// ---- the game ---------------------------------------------------------------

std::unique_ptr<Command> pref(Parser& p) {
  Value v;
  if (!p.value(2, v)) return nullptr;
  if (!v.isNumber()) {
    p.bad("expected an int or a float, got \"" + p.word(2) + "\"");
    return nullptr;
  }
  // The profile holds 32-bit ints: a wider number would be stored wrapped.
  if (std::int64_t wide = 0; parseInt(p.word(2), wide) && v.kind != ValueKind::Int) {
    p.bad("expected an int from -2147483648 to 2147483647, got " + p.word(2));
    return nullptr;
  }
  // The value's kind picks the setter, so "3" is stored as an int and a number read as a float is
  // stored as a float. expectPref picks its getter by the same rule, so a script should write a
  // key and check it in the same form.
  return act([key = p.word(1), v](Run& r) {
    if (v.kind == ValueKind::Int) {
      r.world().prefs().setInt(key, v.i);
    } else {
      r.world().prefs().setFloat(key, v.f);
    }
  });
}

std::unique_ptr<Command> clearProfile(Parser&) {
  return act([](Run& r) {
    Prefs& prefs = r.world().prefs();
    for (const Prefs::Item& item : prefs.items()) prefs.deleteKey(item.key);
  });
}

// Gives a valid build index, or -1 with the error already recorded, so callers only return null. A
// word that is an integer is taken as an index and not looked up as a name. The build list of the
// world that exists at parse time is used.
int sceneIndex(Parser& p, std::size_t i) {
  std::int64_t n = -1;
  SceneManager& scenes = p.game().world().scenes();
  // Also replaces whatever a failed parseInt left in n, so the range check below sees either a
  // full integer or the lookup's answer.
  if (!parseInt(p.word(i), n)) n = scenes.buildIndexOf(p.word(i));
  if (n < 0 || n >= scenes.buildCount()) {
    p.bad("expected a build index or scene name from the build list, got \"" + p.word(i) + "\"");
    return -1;
  }
  return static_cast<int>(n);
}

std::unique_ptr<Command> scene(Parser& p) {
  const int n = sceneIndex(p, 1);
  if (n < 0) return nullptr;
  return act([n](Run& r) {
    // The index was checked while parsing, yet the load itself can still be refused, and that
    // fails the run instead of the script.
    if (!r.world().scenes().loadScene(n)) {
      r.fail("scene " + std::to_string(n) + " to load", "a refused load (see the log)");
    }
  });
}

std::unique_ptr<Command> frames(Parser& p) {
  std::int64_t n = 0;
  if (!parseInt(p.word(1), n) || n < 0) {
    p.bad("expected a frame count >= 0, got \"" + p.word(1) + "\"");
    return nullptr;
  }
  return act([n](Run& r) { r.waitFrames(n); });
}

std::unique_ptr<Command> seconds(Parser& p) {
  double s = 0.0;
  if (!parseFloat(p.word(1), s) || s < 0) {
    p.bad("expected seconds >= 0, got \"" + p.word(1) + "\"");
    return nullptr;
  }
  return act([s](Run& r) { r.waitSeconds(s); });
}

std::unique_ptr<Command> seed(Parser& p) {
  std::int64_t n = 0;
  if (!parseInt(p.word(1), n) || n < 0) {
    p.bad("expected a seed >= 0, got \"" + p.word(1) + "\"");
    return nullptr;
  }
  // Reseeds the generator of the running world from this moment on. To have a world built with a
  // seed from its start, use relaunch with a scene and a seed.
  return act([n](Run& r) { r.world().random().setSeed(static_cast<std::uint64_t>(n)); });
}

std::unique_ptr<Command> autoplay(Parser& p) {
  const std::string& style = p.word(1);
  Autoplayer::Style s{};
  if (style != "off" && !Autoplayer::styleFromName(style, s)) {
    p.bad("expected careful, masher, spender or off, got \"" + style + "\"");
    return nullptr;
  }
  // -1 marks a seed that was not given, which is why negative seeds are refused. When the command
  // runs, the world's configured seed then takes its place.
  std::int64_t n = -1;
  if (p.argc() == 2 && (!parseInt(p.word(2), n) || n < 0)) {
    p.bad("expected a seed >= 0, got \"" + p.word(2) + "\"");
    return nullptr;
  }
  const bool off = style == "off";
  return act([off, s, n](Run& r) {
    World& w = r.world();
    auto& slot = w.runState<AutoplayerSlot>().player;
    if (off) {
      slot.reset();
      // The autoplayer releases a tapped action on the frame after the tap, and once it is gone
      // nobody would do so. Clearing the whole input keeps the last tap and stick position from
      // lasting on.
      w.input() = Input{};
      return;
    }
    slot = std::make_unique<Autoplayer>(s, n >= 0 ? static_cast<std::uint64_t>(n) : w.config().seed);
  });
}

std::unique_ptr<Command> relaunch(Parser& p) {
  if (p.argc() == 0) {
    return act([](Run& r) {
      r.game().relaunch();
      // The mark is an index into the clips played by the world just replaced. Carried over, it
      // could lie past the new world's first clips and hide them from expect-audio.
      r.audioMark() = 0;
    });
  }
  // The table allows zero to two arguments, so the case of exactly one has to be refused here.
  if (p.argc() != 2) {
    p.bad("expected relaunch [<scene> <seed>], got \"" + p.text() + "\"");
    return nullptr;
  }
  const int n = sceneIndex(p, 1);
  std::int64_t s = 0;
  if (n < 0) return nullptr;
  if (!parseInt(p.word(2), s) || s < 0) {
    p.bad("expected a seed >= 0, got \"" + p.word(2) + "\"");
    return nullptr;
  }
  return act([n, s](Run& r) {
    // The index goes through the options as text, and Game::firstScene turns it back into a
    // number. A scene given by name was already resolved by sceneIndex.
    r.game().relaunch(std::to_string(n), static_cast<std::uint64_t>(s));
    r.audioMark() = 0;
  });
}

std::unique_ptr<Command> online(Parser& p) {
  bool on = false;
  if (!p.boolean(1, on)) return nullptr;
  return act([on](Run& r) { r.world().device().setInternetReachable(on); });
}

std::unique_ptr<Command> ad(Parser& p) {
  if (p.word(1) != "finish" && p.word(1) != "cancel") {
    p.bad("expected finish or cancel, got \"" + p.word(1) + "\"");
    return nullptr;
  }
  // The ad service is a package component; bound by its registered names.
  const ClassInfo* cls = p.game().registry().find("AdService");
  if (!cls) {
    p.bad("expected a registered AdService component, got none");
    return nullptr;
  }
  // Looking up the operation while parsing makes a missing one a script error, before any frame
  // has run. The component itself is searched for at run time, in the scene loaded by then.
  const OpInfo* op = cls->op(p.word(1) == "finish" ? "finishAd" : "cancelAd");
  if (!op) {
    p.bad("expected AdService to have finishAd and cancelAd, got none");
    return nullptr;
  }
  return act([cls, op](Run& r) {
    Component* service = r.world().findObjectOfType(*cls, true);
    if (!service) return r.fail("an AdService in the scene", "none");
    op->call(*service, Value{});
  });
}

// ---- the player ---------------------------------------------------------------

std::unique_ptr<Command> input(Parser& p) {
  const int action = inputActionFromName(p.word(1).c_str());
  if (action < 0) {
    p.bad("expected attack, block, jump, roll, sprint, power1..power5 or pause, got \"" + p.word(1) + "\"");
    return nullptr;
  }
  if (p.word(2) != "down" && p.word(2) != "up") {
    p.bad("expected down or up, got \"" + p.word(2) + "\"");
    return nullptr;
  }
  // Down and up are separate commands, so a script holds an action by advancing frames between the
  // two.
  return act([a = static_cast<Input::Action>(action), down = p.word(2) == "down"](Run& r) {
    r.world().input().set(a, down);
  });
}

// Shared parser for both sticks; the flag travels in the closure and picks which Input member is
// assigned when the command runs.
std::unique_ptr<Command> stick(Parser& p, bool look) {
  double x = 0, y = 0;
  if (!parseFloat(p.word(1), x) || !parseFloat(p.word(2), y)) {
    p.bad("expected two numbers, got \"" + p.text() + "\"");
    return nullptr;
  }
  const Vec2 v{static_cast<float>(x), static_cast<float>(y)};
  return act([v, look](Run& r) { (look ? r.world().input().look : r.world().input().move) = v; });
}
// The table stores plain functions taking only a Parser, so these two wrappers supply the flag.
std::unique_ptr<Command> move(Parser& p) { return stick(p, false); }
std::unique_ptr<Command> look(Parser& p) { return stick(p, true); }

// The object's control of type T when it is active, enabled and interactable.
template <class T>
T* control(Run& r, SceneObject* o, const char* what) {
  // A null object means that resolve has already reported a failure, so this returns quietly
  // instead of adding a second one. The tests below go from missing to inactive to not
  // interactable, so the message names the first thing in the way.
  if (!o) return nullptr;
  auto* c = o->getComponent<T>();
  if (!c) {
    r.fail(std::string("a ") + what + " at " + o->path(), "none");
  } else if (!o->activeInHierarchy() || !c->isEnabled()) {
    r.fail(std::string("an active ") + what + " at " + o->path(), "inactive");
  } else if (!c->interactable) {
    r.fail(std::string("an interactable ") + what + " at " + o->path(), "not interactable");
  } else {
    return c;
  }
  return nullptr;
}

std::unique_ptr<Command> click(Parser& p) {
  Target t;
  if (!p.target(1, t)) return nullptr;
  return act([t](Run& r) {
    SceneObject* o = r.resolve(t);
    if (!o) return;
    // The component is tested before control() is called, so an object with neither kind gets the
    // message at the end and not one about a toggle. An object carrying both is treated as a
    // button.
    if (o->getComponent<Button>()) {
      if (Button* b = control<Button>(r, o, "button")) b->click();
    } else if (o->getComponent<Toggle>()) {
      if (Toggle* g = control<Toggle>(r, o, "toggle")) g->setIsOn(!g->isOn);
    } else {
      r.fail("a button at " + o->path(), "none");
    }
  });
}

std::unique_ptr<Command> press(Parser& p) {
  Target t;
  if (!p.target(1, t)) return nullptr;
  return act([t](Run& r) {
    // Unlike click, this only starts the press, so a script can let frames pass before release. A
    // failed resolve passes null on to control(), which then does nothing.
    if (Button* b = control<Button>(r, r.resolve(t), "button")) b->press();
  });
}

// A held button lets go whatever became of it meanwhile, as a lifted finger does.
std::unique_ptr<Command> release(Parser& p) {
  Target t;
  if (!p.target(1, t)) return nullptr;
  return act([t](Run& r) {
    SceneObject* o = r.resolve(t);
    if (!o) return;
    if (auto* b = o->getComponent<Button>()) {
      b->release();
    } else {
      r.fail("a button at " + o->path(), "none");
    }
  });
}

std::unique_ptr<Command> slide(Parser& p) {
  Target t;
  double v = 0.0;
  if (!p.target(1, t)) return nullptr;
  if (!parseFloat(p.word(2), v)) {
    p.bad("expected a slider value, got \"" + p.word(2) + "\"");
    return nullptr;
  }
  return act([t, v = static_cast<float>(v)](Run& r) {
    if (Slider* s = control<Slider>(r, r.resolve(t), "slider")) s->setValue(v);
  });
}

// ---- objects and components ---------------------------------------------------

std::unique_ptr<Command> call(Parser& p) {
  Target t;
  const ClassInfo* cls = nullptr;
  if (!p.target(1, t) || !p.component(p.word(2), cls)) return nullptr;
  const OpInfo* op = cls->op(p.word(3));
  if (!op) {
    p.bad("expected an operation of " + cls->name + ", got \"" + p.word(3) + "\"");
    return nullptr;
  }
  // The operation declares the kind of argument it takes, and the word is parsed as that kind
  // instead of being guessed. Quoting matters: a text argument must be quoted, while an unquoted
  // null is accepted only for an object argument.
  const ValueKind want = op->arg;
  Value arg;
  if (p.argc() == 4) {
    const std::string& w = p.word(4);
    const bool q = p.quoted(4);
    // Texts are quoted; an object argument may be null; the rest parse by kind.
    const bool ok = want == ValueKind::String ? q && parseArg(w, want, arg)
                    : want == ValueKind::Object
                        ? (!q && w == "null") || (w.starts_with('/') && parseArg(w, want, arg))
                        : !q && parseArg(w, want, arg);
    if (!ok) {
      p.bad(std::string("expected ") + (want == ValueKind::None ? "no argument" : valueKindName(want)) +
            " for " + cls->name + "." + op->name + ", got \"" + w + "\"");
      return nullptr;
    }
    // The word null is not given to parseArg, so the value is built by hand: Object kind with an
    // empty path. The empty path tells the closure to skip the lookup.
    if (want == ValueKind::Object && w == "null") {
      arg = Value{};
      arg.kind = ValueKind::Object;
    }
  } else if (want != ValueKind::None && want != ValueKind::Object) {
    p.bad(std::string("expected an argument of type ") + valueKindName(want) + " for " + cls->name + "." +
          op->name + ", got none");
    return nullptr;
  }
  return act([t, cls, op, arg](Run& r) {
    Component* c = r.componentOf(t, *cls);
    if (!c) return;
    // Only an object argument with a path needs a lookup at run time. Other kinds, an explicit
    // null and an omitted object argument go straight to the operation.
    if (arg.kind != ValueKind::Object || arg.s.empty()) {
      op->call(*c, arg);
      return;
    }
    SceneObject* o = r.world().find(arg.s);
    if (!o) return r.fail("an object at " + arg.s, "none");
    // The captured argument is const and holds just the path. The found pointer goes into a local
    // copy, so each run looks the object up anew and no pointer is kept that could outlive its
    // object.
    Value withObject = arg;
    withObject.o = o;
    op->call(*c, withObject);
  });
}

std::unique_ptr<Command> setTransform(Parser& p, const Target& t, const FieldRef& f) {
  Vec3 v{0.0f};
  // Path, field and three numbers make five arguments. The table's range for set also covers the
  // shorter component form, so the exact count is checked here, before vector3 reads words 3 to 5.
  if (p.argc() != 5) {
    p.bad("expected set <path> " + f.name() + " <x> <y> <z>, got \"" + p.text() + "\"");
    return nullptr;
  }
  if (!vector3(p, 3, v)) return nullptr;
  return act([t, part = f.part, v](Run& r) {
    SceneObject* o = r.resolve(t);
    if (!o) return;
    Transform& tr = o->transform();
    if (part == FieldRef::Part::Position) {
      tr.setPosition(v);
    } else if (part == FieldRef::Part::Rotation) {
      // Scripts give rotation as Euler degrees, while the Transform takes a quaternion.
      tr.setRotation(quatFromEuler(v));
    } else {
      tr.localScale = v;
    }
  });
}

std::unique_ptr<Command> set(Parser& p) {
  Target t;
  FieldRef f;
  if (!p.target(1, t) || !fieldRef(p, 2, f)) return nullptr;
  // The two forms of set take different numbers of arguments, so the exact count can be checked
  // only once the field is known to be a transform part or not.
  if (f.part != FieldRef::Part::None) return setTransform(p, t, f);
  Value v;
  if (p.argc() != 3) {
    p.bad("expected set <path> <Component>.<field> <value>, got \"" + p.text() + "\"");
    return nullptr;
  }
  if (!p.value(3, v) || !fits(p, f, v, false)) return nullptr;
  return act([t, f, v](Run& r) {
    Component* comp = r.componentOf(t, *f.cls);
    if (!comp) return;
    const TypeInfo& type = *f.field->type;
    // A copy, since the captured value is const and a reference still needs its object pointer. An
    // empty path means null and skips the lookup, so writing null clears the reference instead of
    // failing to find an object.
    Value put = v;
    if (put.kind == ValueKind::Object && !put.s.empty()) {
      put.o = r.world().find(put.s);
      if (!put.o) return r.fail("an object at " + put.s, "none");
    }
    // fits has already matched the value's kind to the field, so a refusal here is reported as a
    // found object that lacks the component the field refers to.
    if (!type.put(type, addressIn(*comp, f), put))
      r.fail("a component of the field's type on " + put.s, "none");
  });
}

std::unique_ptr<Command> activate(Parser& p) {
  Target t;
  bool on = false;
  if (!p.target(1, t) || !p.boolean(2, on)) return nullptr;
  return act([t, on](Run& r) {
    if (SceneObject* o = r.resolve(t)) o->setActive(on);
  });
}

// ---- expectations ---------------------------------------------------------------

std::unique_ptr<Command> expectTransform(Parser& p, const Target& t, const FieldRef& f) {
  Cmp cmp = Cmp::Eq;
  Vec3 want{0.0f};
  if (p.argc() != 6) {
    p.bad("expected expect <path> " + f.name() + " <== or !=> <x> <y> <z>, got \"" + p.text() + "\"");
    return nullptr;
  }
  if (!p.comparison(3, cmp)) return nullptr;
  // Three numbers together have no single order, so only equality and its opposite make sense
  // here.
  if (cmp != Cmp::Eq && cmp != Cmp::Ne) {
    p.bad("expected == or != for " + f.name() + ", got \"" + p.word(3) + "\"");
    return nullptr;
  }
  if (!vector3(p, 4, want)) return nullptr;
  return act([t, f, cmp, want](Run& r) {
    SceneObject* o = r.resolve(t);
    if (!o) return;
    const Vec3 got = readPart(*o, f.part);
    bool same = false;
    // The quaternions q and -q stand for the same rotation, hence the absolute value of the dot
    // product. The dot is the cosine of half the angle between the two, so the limit lets them
    // differ by about 0.16 degrees. Yaw 0 and yaw 360 therefore count as equal.
    if (f.part == FieldRef::Part::Rotation) {
      // Euler triples name one rotation many ways: compare the rotations.
      same = std::abs(glm::dot(o->transform().rotation(), quatFromEuler(want))) >= 1.0f - 1e-6f;
    } else {
      // Every axis must lie within its own tolerance, which grows with the wanted value: 0.0001 up
      // to a size of 1, and 0.02 for a wanted 200.
      same = glm::all(
          glm::lessThanEqual(glm::abs(got - want), Vec3{1e-4f} * glm::max(Vec3{1.0f}, glm::abs(want))));
    }
    // One test covers both operators: == fails when the values differ, and != fails when they
    // agree.
    if (same != (cmp == Cmp::Eq)) {
      r.fail(t.path + " " + f.name() + " " + cmpName(cmp) + " " + vecText(want), vecText(got));
    }
  });
}

std::unique_ptr<Command> expect(Parser& p) {
  Target t;
  FieldRef f;
  if (!p.target(1, t) || !fieldRef(p, 2, f)) return nullptr;
  if (f.part != FieldRef::Part::None) return expectTransform(p, t, f);
  Cmp cmp = Cmp::Eq;
  Value v;
  if (p.argc() != 4) {
    p.bad("expected expect <path> <Component>.<field> <op> <value>, got \"" + p.text() + "\"");
    return nullptr;
  }
  // The order matters: comparison() sets cmp, value() fills v, and fits() needs both, as it must
  // know whether the operator is an ordered one. The first failure stops the chain, so its message
  // is the one kept.
  if (!p.comparison(3, cmp) || !p.value(4, v) || !fits(p, f, v, cmp != Cmp::Eq && cmp != Cmp::Ne)) {
    return nullptr;
  }
  return act([t, f, cmp, v](Run& r) {
    Component* comp = r.componentOf(t, *f.cls);
    if (!comp) return;
    const TypeInfo& type = *f.field->type;
    Value got;
    type.get(type, addressIn(*comp, f), got);
    bool holds = false;
    if (got.isNumber()) {
      const double want = v.number();
      // The tolerance is relative above 1 and fixed below it: a wanted 250 allows 0.025, a wanted
      // 0.5 allows 0.0001. This absorbs the rounding of float fields and decimal literals.
      holds = compareNumbers(cmp, got.number(), want, 1e-4 * std::max(1.0, std::abs(want)));
    } else {
      // Texts, truth values and references by path ("" for none).
      const bool same = got.kind == ValueKind::Bool ? got.b == v.b : got.s == v.s;
      holds = same == (cmp == Cmp::Eq);
    }
    if (!holds) r.fail(t.path + " " + f.name() + " " + cmpName(cmp) + " " + v.written(), got.written());
  });
}

std::unique_ptr<Command> expectPref(Parser& p) {
  Cmp cmp = Cmp::Eq;
  Value v;
  if (!p.comparison(2, cmp) || !p.value(3, v)) return nullptr;
  if (!v.isNumber()) {
    p.bad("expected an int or a float, got \"" + p.word(3) + "\"");
    return nullptr;
  }
  return act([key = p.word(1), cmp, v](Run& r) {
    const Prefs& prefs = r.world().prefs();
    const bool isInt = v.kind == ValueKind::Int;
    // The way the wanted value is written decides how the key is read: an int uses getInt and
    // compares exactly, anything else uses getFloat with a tolerance.
    const double got = isInt ? prefs.getInt(key) : static_cast<double>(prefs.getFloat(key));
    const double want = v.number();
    const double eps = isInt ? 0.0 : 1e-4 * std::max(1.0, std::abs(want));
    if (!compareNumbers(cmp, got, want, eps)) {
      // A missing key is still compared, using what the getter returns for it. The message says
      // that the key is absent, so that value is not mistaken for a stored one.
      r.fail("pref \"" + key + "\" " + cmpName(cmp) + " " + v.written(),
             prefs.hasKey(key) ? numberText(got) : "absent (reads " + numberText(got) + ")");
    }
  });
}

std::unique_ptr<Command> expectActive(Parser& p) {
  Target t;
  bool want = false;
  if (!p.target(1, t) || !p.boolean(2, want)) return nullptr;
  return act([t, want](Run& r) {
    SceneObject* o = r.resolve(t);
    // With @Type, resolve considers only active objects, so a check for false has to name its
    // object by path.
    if (o && o->activeInHierarchy() != want) {
      r.fail(o->path() + " active " + (want ? "true" : "false"), o->activeInHierarchy() ? "true" : "false");
    }
  });
}

std::unique_ptr<Command> expectText(Parser& p) {
  Target t;
  std::string want;
  if (!p.target(1, t) || !p.quotedText(2, want)) return nullptr;
  return act([t, want](Run& r) {
    SceneObject* o = r.resolve(t);
    if (!o) return;
    // The first component found wins, in the order Text, Button, Toggle. The pointer refers to the
    // component's own string and is used at once, within this run.
    const std::string* got = nullptr;
    if (auto* x = o->getComponent<Text>()) {
      got = &x->text;
    } else if (auto* b = o->getComponent<Button>()) {
      got = &b->label;
    } else if (auto* g = o->getComponent<Toggle>()) {
      got = &g->label;
    }
    if (!got) return r.fail("a text on " + o->path(), "none");
    if (*got != want) r.fail(o->path() + " text \"" + want + "\"", "\"" + *got + "\"");
  });
}

std::unique_ptr<Command> expectScene(Parser& p) {
  std::int64_t n = -1;
  // An integer is taken as written, without a check against the build list, so a wrong index shows
  // up as a failed expectation. A name must be found in the list while parsing.
  if (!parseInt(p.word(1), n)) {
    n = p.game().world().scenes().buildIndexOf(p.word(1));
    if (n < 0) {
      p.bad("expected a build index, got \"" + p.word(1) + "\"");
      return nullptr;
    }
  }
  return act([n](Run& r) {
    const int got = r.world().scenes().activeBuildIndex();
    if (got != n) r.fail("scene " + std::to_string(n), std::to_string(got));
  });
}

std::unique_ptr<Command> expectLog(Parser& p) {
  std::string text;
  if (!p.quotedText(1, text)) return nullptr;
  return act([text](Run& r) {
    if (!r.world().log().contains(text)) r.fail("a log line containing \"" + text + "\"", "none");
  });
}

std::unique_ptr<Command> expectState(Parser& p) {
  Target t;
  if (!p.target(1, t)) return nullptr;
  return act([t, state = p.word(2)](Run& r) {
    SceneObject* o = r.resolve(t);
    if (!o) return;
    auto* a = o->getComponent<Animator>();
    if (!a) return r.fail("an Animator on " + o->path(), "none");
    if (a->currentState() != state) {
      r.fail(o->path() + " in state \"" + state + "\"", "\"" + a->currentState() + "\"");
    }
  });
}

std::unique_ptr<Command> expectAudio(Parser& p) {
  Cmp cmp = Cmp::Eq;
  Value count;
  // With the clip alone, one play since the mark is enough. With an operator and a count the
  // number of plays is compared, so == 0 can state that a clip stayed silent.
  const bool counted = p.argc() > 1;
  if (counted) {
    // The count of arguments is tested first, so words 2 and 3 are read only if both exist. The
    // message set here replaces any that comparison() or value() recorded.
    if (p.argc() != 3 || !p.comparison(2, cmp) || !p.value(3, count) || count.kind != ValueKind::Int) {
      p.bad("expected expect-audio \"<clip>\" <op> <count>, got \"" + p.text() + "\"");
      return nullptr;
    }
  }
  return act([clip = p.word(1), counted, cmp, count](Run& r) {
    const AudioDevice& audio = r.world().audio();
    const auto& played = audio.played();
    std::string seen;
    std::int64_t times = 0;
    // Positions count all clips played so far, but played() holds only those from firstPlayed()
    // on. With a mark of 90, firstPlayed 100 and playedCount 130, the loop starts at 100 and reads
    // elements 0 to 29. Starting at the mark alone would make the subtraction wrap below zero.
    for (std::size_t i = std::max(r.audioMark(), audio.firstPlayed()); i < audio.playedCount(); ++i) {
      const std::string& c = played[i - audio.firstPlayed()];
      if (c == clip) ++times;
      seen += (seen.empty() ? "\"" : ", \"") + c + "\"";
    }
    if (counted) {
      if (!compareNumbers(cmp, double(times), double(count.i), 0.0)) {
        r.fail("clip \"" + clip + "\" played " + cmpName(cmp) + " " + std::to_string(count.i) +
                   " times since the last step",
               std::to_string(times) + " (" + (seen.empty() ? "none" : seen) + ")");
      }
    } else if (times == 0) {
      r.fail("clip \"" + clip + "\" played since the last step", seen.empty() ? "none" : seen);
    }
  });
}

std::unique_ptr<Command> expectCount(Parser& p) {
  Cmp cmp = Cmp::Eq;
  Value v;
  if (!p.comparison(2, cmp) || !p.value(3, v)) return nullptr;
  if (v.kind != ValueKind::Int) {
    p.bad("expected a count, got \"" + p.word(3) + "\"");
    return nullptr;
  }
  return act([name = p.word(1), cmp, v](Run& r) {
    std::vector<SceneObject*> open;
    std::int64_t n = 0;
    for (SceneObject* root : r.world().roots()) {
      // Walks each root's tree with an explicit stack; assign also empties what the vector held
      // before, and its memory is reused for the next root.
      open.assign(1, root);
      while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        // An object below an inactive one is not active in the hierarchy either, so the whole
        // branch can be dropped without looking at its children.
        if (!o->activeInHierarchy()) continue;
        if (o->name() == name) ++n;
        open.insert(open.end(), o->children().begin(), o->children().end());
      }
    }
    if (!compareNumbers(cmp, double(n), double(v.i), 0.0)) {
      r.fail("active objects called \"" + name + "\" " + cmpName(cmp) + " " + std::to_string(v.i),
             std::to_string(n));
    }
  });
}

std::unique_ptr<Command> expectDevice(Parser& p) {
  const std::string& what = p.word(1);
  if (what != "quality" && what != "volume" && what != "vibrations" && what != "links" &&
      what != "timescale") {
    p.bad("expected quality, volume, vibrations, links or timescale, got \"" + what + "\"");
    return nullptr;
  }
  Cmp cmp = Cmp::Eq;
  Value v;
  if (!p.comparison(2, cmp) || !p.value(3, v)) return nullptr;
  if (!v.isNumber()) {
    p.bad("expected an int or a float, got \"" + p.word(3) + "\"");
    return nullptr;
  }
  // `what` refers to one of the parser's words, but capturing it by value copies the string, so
  // the closure does not depend on the parser.
  return act([what, cmp, v](Run& r) {
    const Device& d = r.world().device();
    // The last branch stands for links and is reached by elimination, because other words were
    // refused above. A new name has to be added both to that check and to this chain, or it would
    // read the link count.
    const double got = what == "quality"      ? d.qualityLevel()
                       : what == "volume"     ? static_cast<double>(d.listenerVolume())
                       : what == "vibrations" ? d.vibrationCount()
                       : what == "timescale"  ? static_cast<double>(r.world().time().timeScale)
                                              : static_cast<double>(d.openedLinks().size());
    const double want = v.number();
    if (!compareNumbers(cmp, got, want, 1e-4 * std::max(1.0, std::abs(want)))) {
      r.fail("device " + what + " " + cmpName(cmp) + " " + v.written(), numberText(got));
    }
  });
}

// Writes the form that expectHash reads, so the hash from a failure message can be pasted into a
// script.
std::string hex(std::uint64_t h) {
  std::ostringstream o;
  o << "0x" << std::hex << h;
  return o.str();
}

std::unique_ptr<Command> expectHash(Parser& p) {
  const std::string& w = p.word(1);
  std::uint64_t want = 0;
  // from_chars does not accept a 0x prefix in base 16, so it is stepped over. "0x1F" is read from
  // the 1 and gives 31.
  const char* b = w.data() + (w.starts_with("0x") ? 2 : 0);
  auto [end, ec] = std::from_chars(b, w.data() + w.size(), want, 16);
  // Refuses a missing prefix, no digits after it, trailing characters such as the z in "0xfz", and
  // more significant digits than 64 bits can hold.
  if (!w.starts_with("0x") || ec != std::errc{} || end != w.data() + w.size() || b == end) {
    p.bad("expected a state hash 0x<hex digits>, got \"" + w + "\"");
    return nullptr;
  }
  return act([want](Run& r) {
    const std::uint64_t got = stateHash(r.world());
    if (got != want) r.fail("state hash " + hex(want), hex(got));
  });
}

// The parse functions index words directly, so a line's argument count must lie within its row's
// minimum and maximum before parse is called. Commands with two forms, set and expect, have two
// rows for the usage text; both rows of a pair carry the same limits and function, so finding
// either one works. Keep them equal when changing one. The table stands below the parse functions
// because it takes their addresses.
constexpr CommandRow kCommands[] = {
    {"pref", "<key> <int|float>", "set a profile key", 2, 2, &pref},
    {"clear-profile", "", "forget every profile key", 0, 0, &clearProfile},
    {"scene", "<build index|name>", "load a scene, as the game would", 1, 1, &scene},
    {"frames", "<n>", "advance n frames of 1/60 s", 1, 1, &frames},
    {"seconds", "<s>", "advance frames until s scaled seconds pass (fails while time is stopped)", 1, 1,
     &seconds},
    {"click", "<object path>", "press and lift a button, or flip a toggle (fails if not interactable)", 1, 1,
     &click},
    {"press", "<object path>", "put a finger down on a button", 1, 1, &press},
    {"release", "<object path>", "lift the finger from a button", 1, 1, &release},
    {"slide", "<object path> <value>", "move a slider", 2, 2, &slide},
    {"input", "<action> <down|up>", "player input: attack, block, jump, roll, sprint, power1..5, pause", 2, 2,
     &input},
    {"move", "<x> <y>", "the left stick, each axis -1..1", 2, 2, &move},
    {"look", "<x> <y>", "a camera drag for the next frame, in screen units", 2, 2, &look},
    {"call", "<path> <Component> <op> [arg]", "call an operation by name", 3, 4, &call},
    {"set", "<path> <Component>.<field> <value>", "write a field by name", 3, 5, &set},
    {"set", "<path> Transform.position|rotation|scale <x> <y> <z>",
     "place an object: world position, rotation in Euler degrees, own scale", 3, 5, &set},
    {"activate", "<path> <true|false>", "switch an object on or off", 2, 2, &activate},
    {"expect", "<path> <Component>.<field> <op> <value>", "check a field (op: == != < > <= >=)", 4, 6,
     &expect},
    {"expect", "<path> Transform.position|rotation|scale <==|!=> <x> <y> <z>", "check where an object is", 4,
     6, &expect},
    {"expect-pref", "<key> <op> <value>", "check a profile key", 3, 3, &expectPref},
    {"expect-active", "<path> <true|false>", "check that an object is active in the hierarchy", 2, 2,
     &expectActive},
    {"expect-text", "<path> \"<text>\"", "check a label", 2, 2, &expectText},
    {"expect-scene", "<build index>", "check the scene", 1, 1, &expectScene},
    {"expect-log", "\"<text>\"", "check that a log line contains the text", 1, 1, &expectLog},
    {"expect-state", "<path> <state>", "check an animator's state", 2, 2, &expectState},
    {"expect-audio", "\"<clip>\" [<op> <count>]", "check a clip played since the last step", 1, 3,
     &expectAudio},
    {"expect-count", "<object name> <op> <count>", "count the active objects of a name", 3, 3, &expectCount},
    {"expect-device", "<quality|volume|vibrations|links|timescale> <op> <value>",
     "check the device (and the time scale)", 3, 3, &expectDevice},
    {"expect-hash", "<0xhex>", "check the state hash of the whole scene", 1, 1, &expectHash},
    {"ad", "<finish|cancel>", "the simulated ad service ends a shown ad", 1, 1, &ad},
    {"online", "<true|false>", "internet reachability from now on", 1, 1, &online},
    {"seed", "<n>", "seed the game's random numbers", 1, 1, &seed},
    {"autoplay", "<careful|masher|spender|off> [seed]",
     "a stand-in player drives the input from the next frame", 1, 2, &autoplay},
    {"relaunch", "[<scene> <seed>]",
     "tear the game down and start it again on the same profile (into that scene, with that seed)", 0, 2,
     &relaunch},
};

}  // namespace

const char* cmpName(Cmp c) {
  // Indexed by the enum's value, so the order must match the declaration of Cmp.
  // Parser::comparison relies on this as well when it turns a word back into a Cmp.
  static constexpr const char* kNames[] = {"==", "!=", "<", ">", "<=", ">="};
  return kNames[static_cast<int>(c)];
}

// eps widens ==, <= and >=, and narrows !=, while < and > ignore it. With want 10 and eps 0.001,
// the value 10.0005 passes ==, <= and also >. A NaN value passes none of the six, not even !=.
bool compareNumbers(Cmp cmp, double v, double want, double eps) {
  switch (cmp) {
    case Cmp::Eq:
      return std::abs(v - want) <= eps;
    case Cmp::Ne:
      return std::abs(v - want) > eps;
    case Cmp::Lt:
      return v < want;
    case Cmp::Gt:
      return v > want;
    case Cmp::Le:
      return v <= want + eps;
    case Cmp::Ge:
      return v >= want - eps;
  }
  return false;
}

// ---- parsing --------------------------------------------------------------------

std::string Parser::text() const {
  // Joins the words with single spaces and puts quotes back around those that had them, so
  // messages show the line nearly as it was written.
  std::string t;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    t += i ? " " : "";
    t += quoted_[i] ? "\"" + words_[i] + "\"" : words_[i];
  }
  return t;
}

bool Parser::bad(const std::string& what) {
  // Overwrites any earlier message, so a caller can replace a narrow complaint from a helper with
  // one about the whole command.
  error_ = what;
  return false;
}

bool Parser::value(std::size_t i, Value& v) {
  const std::string& s = words_[i];
  std::int64_t wide = 0;
  // Quoted words are settled first, so "null" or "/Root" in quotes is not taken for a reference
  // here; fits may still turn a quoted path into one if the field calls for it.
  if (quoted_[i]) {
    v = guessArg(s, true);
  } else if (s == "null" || s.starts_with('/')) {
    v = Value{};
    v.kind = ValueKind::Object;
    // An Object value with an empty path is how null is represented from here on; set and call
    // test for that empty path before looking anything up.
    if (s != "null") v.s = s;
  } else if (parseInt(s, wide) && (wide < INT32_MIN || wide > INT32_MAX)) {
    // Wider than an int field holds: a number to compare, never an int to store.
    v = Value{};
    // 3000000000 becomes a Float, so checks that ask for ValueKind::Int refuse it, and pref uses
    // the same change of kind to spot a number that is too wide.
    v.kind = ValueKind::Float;
    v.f = static_cast<float>(wide);
  } else {
    v = guessArg(s, false);
    // A bare word that guessArg can only read as text is an error, which makes quotes compulsory
    // for texts and catches misspelt values such as "ture".
    if (v.kind == ValueKind::String)
      return bad("expected an int, a float, true/false, null or a double-quoted text, got \"" + s + "\"");
  }
  return true;
}

bool Parser::number(std::size_t i, double& v) {
  if (parseFloat(words_[i], v)) return true;
  return bad("expected a number, got \"" + words_[i] + "\"");
}

bool Parser::target(std::size_t i, Target& t) {
  const std::string& s = words_[i];
  // The path keeps the word as written, including the @ form, because failure messages print it.
  // Only the type is checked at this point; whether a matching object exists is decided by
  // Run::resolve at run time.
  t.path = s;
  t.type = nullptr;
  if (!s.empty() && s.front() == '@') {
    t.type = game_.registry().find(std::string_view(s).substr(1));
    if (!t.type) return bad("expected @ and a registered component type, got \"" + s + "\"");
    return true;
  }
  if (s.empty() || s.front() != '/')
    return bad("expected an object path \"/Root/Child\" or @Type, got \"" + s + "\"");
  return true;
}

bool Parser::component(const std::string& name, const ClassInfo*& cls) {
  cls = game_.registry().find(name);
  if (!cls) return bad("expected a registered component type, got \"" + name + "\"");
  return true;
}

bool Parser::comparison(std::size_t i, Cmp& c) {
  // Tries every Cmp by its printed name, so the bound must equal the number of values in the enum.
  for (int k = 0; k < 6; ++k) {
    if (words_[i] == cmpName(static_cast<Cmp>(k))) {
      c = static_cast<Cmp>(k);
      return true;
    }
  }
  return bad("expected one of == != < > <= >=, got \"" + words_[i] + "\"");
}

bool Parser::boolean(std::size_t i, bool& out) {
  if (words_[i] == "true" || words_[i] == "false") {
    out = words_[i] == "true";
    return true;
  }
  return bad("expected true or false, got \"" + words_[i] + "\"");
}

bool Parser::quotedText(std::size_t i, std::string& out) {
  if (!quoted_[i]) return bad("expected a double-quoted text, got \"" + words_[i] + "\"");
  out = words_[i];
  return true;
}

// ---- running --------------------------------------------------------------------

World& Run::world() { return game().world(); }

// Returns null only after calling fail(), so callers simply stop without reporting again. A path
// is looked up directly; @Type searches the whole scene, because a second match has to be noticed
// too.
SceneObject* Run::resolve(const Target& t) {
  World& w = world();
  if (!t.type) {
    SceneObject* o = w.find(t.path);
    if (!o) fail("an object at " + t.path, "none");
    return o;
  }
  // @Type: the one active object carrying the component.
  SceneObject* hit = nullptr;
  int count = 0;
  // A local struct because the walk calls itself, which a lambda cannot do by name. It holds
  // references, so its results land in hit and count above.
  struct Walk {
    const ClassInfo& cls;
    SceneObject*& hit;
    int& count;
    void run(SceneObject& o) {
      // Skipping the inactive object also skips everything below it, none of which can be active
      // in the hierarchy.
      if (!o.activeInHierarchy()) return;
      if (o.getComponent(cls)) {
        hit = &o;
        ++count;
      }
      for (SceneObject* k : o.children()) run(*k);
    }
  };
  Walk walk{*t.type, hit, count};
  for (SceneObject* r : w.roots()) walk.run(*r);
  // hit is merely the last match, so it may be returned only when the count is exactly one. No
  // match and several matches both fail, with the count in the message.
  if (count != 1) {
    fail("one active object with " + t.type->name, std::to_string(count));
    return nullptr;
  }
  return hit;
}

// Reports one failure at most: resolve covers a missing object, and the test below covers an
// object without the component.
Component* Run::componentOf(const Target& t, const ClassInfo& cls) {
  SceneObject* o = resolve(t);
  if (!o) return nullptr;
  Component* c = o->getComponent(cls);
  if (!c) fail("a " + cls.name + " on " + o->path(), "none");
  return c;
}

// The span refers to a table with static storage, so it stays valid for the whole run of the
// program.
std::span<const CommandRow> commands() { return kCommands; }

std::string usage() {
  std::string text;
  for (const CommandRow& c : kCommands) {
    std::string head = std::string(c.name) + (c.args.empty() ? "" : " ") + std::string(c.args);
    // Pads the left column to 58 characters but keeps at least two spaces before the help. A head
    // of 30 characters grows to 58 and lines up with the others; one of 70 grows to 72 and pushes
    // its help to the right.
    head.resize(std::max<std::size_t>(head.size() + 2, 58), ' ');
    text += head + std::string(c.help) + "\n";
  }
  return text;
}

}  // namespace sf::playtest
