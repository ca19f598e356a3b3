/*
 * Builds the objects of a scene or template file into a world, dormant, and wakes them on request.
 * Building reads the nodes in file order, with included bases and template copies in place, and
 * only queues object paths and event calls, since a path may name an object that comes later.
 * resolve() then looks the paths up and fills the waiting slots. Errors are reported to the reader
 * of the file at fault and loading goes on with the next usable part. wake() belongs after
 * building and resolving, when references can be followed.
 */
#include "platform/scene_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "platform/content_limits.h"
#include "platform/content_reader.h"
#include "platform/tree_copy.h"
#include "platform/world.h"

namespace sf {

namespace {

// `{append: [...]}`: calls added to an event's list instead of replacing it.
bool isAppend(const ContentNode& v) { return v.isMap() && v["append"]; }

// Counts the root too. An explicit stack instead of recursion keeps a very deep tree from using up
// the call stack.
std::size_t countTree(const SceneObject& root) {
  std::size_t n = 0;
  std::vector<const SceneObject*> open{&root};
  while (!open.empty()) {
    const SceneObject* o = open.back();
    open.pop_back();
    ++n;
    for (const SceneObject* c : o->children()) open.push_back(c);
  }
  return n;
}

}  // namespace

// Resolves "/Root/Child/Leaf" as World::find and findChild do (the first
// root of that name where the rest resolves; the first child of each name).
// Walking every root for every reference made large files load in quadratic
// time: roots are found by name, and the children of a wide object through
// a map made on its first lookup.
class SceneLoader::PathIndex {
 public:
  // The maps keep views of the names, not copies, so names must not change or go away while the
  // index is in use.
  void addRoot(std::string_view name, SceneObject& root) { roots_[name].push_back(&root); }
  // "/A/B/C" looks up the roots named A and tries "B/C" below each in turn, so a second root A is
  // found when the first has no such child. A path without a leading slash finds nothing.
  SceneObject* find(std::string_view path) {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const auto slash = path.find('/');
    const auto it = roots_.find(path.substr(0, slash));
    if (it == roots_.end()) return nullptr;
    for (SceneObject* r : it->second) {
      if (slash == std::string_view::npos) return r;
      if (SceneObject* hit = below(r, path.substr(slash + 1))) return hit;
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kNarrow = 16;
  SceneObject* below(SceneObject* at, std::string_view rest) {
    while (!rest.empty() && at) {
      const auto slash = rest.find('/');
      const std::string_view part = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      // Empty parts are skipped, so "/A//B" and "/A/B/" both mean "/A/B".
      if (!part.empty()) at = child(*at, part);
    }
    return at;
  }
  SceneObject* child(const SceneObject& parent, std::string_view name) {
    const auto& kids = parent.children();
    // Up to 16 children are compared one by one; from 17 on a map pays for itself over repeated
    // lookups.
    if (kids.size() <= kNarrow) {
      for (SceneObject* c : kids) {
        if (c->name() == name) return c;
      }
      return nullptr;
    }
    auto [it, fresh] = wide_.try_emplace(&parent);
    if (fresh) {
      // try_emplace leaves an existing key alone, so the first child of a name wins, as in the
      // scan above. The map is not refreshed: children added later would not be found.
      for (SceneObject* c : kids) it->second.try_emplace(c->name(), c);
    }
    const auto hit = it->second.find(name);
    return hit == it->second.end() ? nullptr : hit->second;
  }
  std::unordered_map<std::string_view, std::vector<SceneObject*>> roots_;
  std::unordered_map<const SceneObject*, std::unordered_map<std::string_view, SceneObject*>> wide_;
};

SceneLoader::SceneLoader(World& world, ContentReader& reader, Factory factory, TemplateSource templates,
                         BaseSource bases)
    : world_(world),
      reader_(reader),
      file_(&reader),
      factory_(std::move(factory)),
      templates_(std::move(templates)),
      bases_(std::move(bases)) {}

SceneLoader::~SceneLoader() = default;

int SceneLoader::lineOf(const ContentNode& n) const { return file_->lineOf(n); }

void SceneLoader::error(int line, std::string_view text) { file_->error(line, text); }

// Errors lie with the reader they were reported to, so the total is the main file's plus those of
// the bases read so far.
int SceneLoader::errorCount() const {
  int n = reader_.errorCount();
  for (const auto& f : baseFiles_) n += f->errorCount();
  return n;
}

// The limit is reported once. After that each request is refused, even one that would fit: with
// room for 3, a template of 4 objects is refused, and so is a single object after it.
bool SceneLoader::withinBudget(std::size_t more, int line) {
  if (overBudget_) return false;
  if (built_.size() + more <= ContentLimits::kMaxObjects) return true;
  overBudget_ = true;
  error(line, "expected at most " + std::to_string(ContentLimits::kMaxObjects) +
                  " objects in one file (template copies included), got more; the rest is skipped");
  return false;
}

// ---- building ---------------------------------------------------------------

const ContentNode SceneLoader::objectList(std::string_view what) {
  const ContentNode& doc = file_->document();
  if (doc.isNull()) {
    error(1, "expected a map with an 'objects' list, got an empty " + std::string(what));
    return {};
  }
  if (!doc.isMap()) {
    error(lineOf(doc), "expected a map with an 'objects' list, got " + ContentReader::describe(doc));
    return {};
  }
  // Unknown keys are reported, but the objects are still read.
  for (const auto& kv : doc.pairs()) {
    if (kv.key.text() != "objects")
      error(lineOf(kv.key), "expected 'objects', got \"" + kv.key.text() + "\"");
  }
  const ContentNode objects = doc["objects"];
  // A map without objects is allowed and builds nothing.
  if (!objects || objects.isNull()) return {};
  if (!objects.isList()) {
    error(lineOf(objects), "expected a list of objects, got " + ContentReader::describe(objects));
    return {};
  }
  return objects;
}

// The order matters: paths are resolved once the whole list is built, and loaded() runs last so
// that components see their references filled in.
void SceneLoader::buildScene() {
  for (const ContentNode& entry : objectList("scene")) buildListEntry(entry);
  resolve();
  // Everything is built and referenced: components read the content their
  // fields name, so its errors show now, also on objects that start inactive.
  for (const RefBase& r : built_) {
    auto* o = static_cast<SceneObject*>(r.object());
    // The reference may be empty by now, for example when an earlier loaded() destroyed the
    // object.
    if (!o) continue;
    // Indexed, with the size read again on each turn, because loaded() may add components to its
    // own object.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
      Component& c = *o->components()[i];
      if (c.classInfo() && (c.classInfo()->hooks & HookLoaded)) c.loaded();
    }
  }
}

SceneObject* SceneLoader::buildTemplate() {
  const ContentNode& doc = reader_.document();
  if (doc.isNull()) {
    error(1, "expected one object (a map), got an empty template");
    return nullptr;
  }
  if (!doc.isMap()) {
    error(lineOf(doc), "expected one object (a map), got " + ContentReader::describe(doc));
    return nullptr;
  }
  const ContentNode name = doc["name"];
  templateRootName_ = name && name.isScalar() ? name.text() : std::string{};
  SceneObject* root = buildEntry(doc, nullptr);
  templateRoot_ = root;
  // The built name can differ from the written one: "A/B" has become "A_B", and a missing name
  // "Object". Paths must start with the name the object really has.
  if (root) templateRootName_ = root->name();
  resolve();
  return root;
}

void SceneLoader::buildListEntry(const ContentNode& n) {
  // Includes are recognised in a file's top-level list only; children go straight to buildEntry().
  if (n.isMap() && n["include"]) {
    buildInclude(n);
  } else {
    buildEntry(n, nullptr);
  }
}

// Builds the base's objects in place of the include entry and amends its roots from the including
// file. While it works, file_ and layer_ switch between the two files, so that errors and written
// fields are booked to the file a node came from.
void SceneLoader::buildInclude(const ContentNode& n) {
  file_->onlyKeys(n, {"include", "roots"}, "an include");
  const ContentNode name = n["include"];
  if (!name.isScalar()) {
    error(lineOf(name), "expected the name of a base in content/bases, got " + ContentReader::describe(name));
    return;
  }
  const std::string& base = name.text();
  // including_ holds the bases being read right now, outermost first. If A includes B and B
  // includes A, the message shows "A > B > A". Including one base twice side by side passes, since
  // its name is taken off when it is done.
  if (std::find(including_.begin(), including_.end(), base) != including_.end()) {
    std::string chain;
    for (const std::string& b : including_) chain += b + " > ";
    error(lineOf(name), "expected a base that does not include itself, got " + chain + base);
    return;
  }
  std::unique_ptr<ContentReader> read = bases_ ? bases_(base) : nullptr;
  if (!read) {
    error(lineOf(name), "expected a base in content/bases, got \"" + base + "\"");
    return;
  }
  ContentNode roots = n["roots"];
  if (roots && !roots.isNull() && !roots.isMap()) {
    error(lineOf(roots),
          "expected the roots to amend by name (a map), got " + ContentReader::describe(roots));
    // The unusable amendments are dropped, but the base itself is still built.
    roots = ContentNode();
  }
  ContentReader* outer = file_;
  const int outerLayer = layer_;
  // Kept after the include is done, because pending references and calls point to their reader
  // until resolve(). The reader sits behind a pointer, so it stays in place when the list grows.
  ContentReader& file = *baseFiles_.emplace_back(std::move(read));
  if (file.document().isNull() && file.errorCount() > 0) return;  // refused, and said so
  // Amendments by root name, each used once: the first root of that name.
  struct Amend {
    std::string name;
    ContentNode key, keys;
    bool used = false;
  };
  std::vector<Amend> amend;
  if (roots && roots.isMap()) {
    for (const auto& kv : roots.pairs()) amend.push_back({kv.key.text(), kv.key, kv.value});
  }
  including_.push_back(base);
  file_ = &file;
  // Each include gets a number of its own, which lets applyFields() tell a value set over a base's
  // from a field written twice in one file.
  layer_ = ++layers_;
  const int baseLayer = layer_;
  for (const ContentNode& entry : objectList("base")) {
    // The objects this entry makes will be those from here up to the size after the build, nested
    // includes counted in.
    const std::size_t from = built_.size();
    buildListEntry(entry);
    const std::size_t to = built_.size();
    // The amendments are written in the including file, so their errors and fields belong to it
    // and not to the base.
    file_ = outer;
    layer_ = outerLayer;
    // The end is fixed beforehand, since amendRoot() may append new objects to built_.
    for (std::size_t i = from; i < to && !amend.empty(); ++i) {
      auto* o = static_cast<SceneObject*>(built_[i].object());
      if (!o || o->parent()) continue;
      for (Amend& a : amend) {
        // With two roots named Tree, the first takes the amendment; the second matches only if the
        // map holds another of that name.
        if (a.used || a.name != o->name()) continue;
        a.used = true;
        amendRoot(a.keys, *o, "root " + a.name + " of base " + base);
        break;
      }
    }
    // Back to the base for its next entry.
    file_ = &file;
    layer_ = baseLayer;
  }
  including_.pop_back();
  file_ = outer;
  layer_ = outerLayer;
  for (const Amend& a : amend) {
    // Reported after file_ is back on the including file, where the key stands.
    if (!a.used) error(lineOf(a.key), "expected a root of base " + base + ", got \"" + a.name + "\"");
  }
}

// Changes a root that is already built, with an instance's keys except template and name: a base's
// root can't be renamed. Null keys change nothing.
void SceneLoader::amendRoot(const ContentNode& keys, SceneObject& root, std::string_view where) {
  if (keys.isNull()) return;
  if (!keys.isMap()) {
    error(lineOf(keys), "expected the keys of a template instance for " + std::string(where) + ", got " +
                            ContentReader::describe(keys));
    return;
  }
  file_->onlyKeys(
      keys,
      {"tag", "layer", "active", "position", "rotation", "scale", "overrides", "components", "children"},
      where);
  applyObjectKeys(keys, root);
  if (const ContentNode o = keys["overrides"]) applyOverrides(o, root, where, root.name());
  if (const ContentNode c = keys["components"]) buildComponents(c, root);
  if (const ContentNode c = keys["children"]) buildChildren(c, root);
}

// Builds one object with its components and children, or hands a template instance to
// buildInstance(). A nullptr result means that the entry was skipped together with everything
// below it.
SceneObject* SceneLoader::buildEntry(const ContentNode& n, SceneObject* parent) {
  lineOf(n);
  if (!n.isMap()) {
    error(lineOf(n), "expected an object (a map with a name), got " + ContentReader::describe(n));
    return nullptr;
  }
  if (n["template"]) return buildInstance(n, parent);
  if (!withinBudget(1, lineOf(n))) return nullptr;
  const ContentNode nameNode = n["name"];
  std::string name = "Object";
  if (!nameNode || !nameNode.isScalar()) {
    // The object is built all the same, as "Object", so that errors further down in it show in the
    // same run.
    error(lineOf(nameNode ? nameNode : n), "expected a name, got " + ContentReader::describe(nameNode));
  } else {
    name = nameNode.text();
  }
  // A slash separates the parts of a path, so an object with one in its name could not be reached.
  // "A/B" is built as "A_B".
  if (name.find('/') != std::string::npos) {
    error(lineOf(nameNode), "expected a name without '/', got \"" + name + "\"");
    std::replace(name.begin(), name.end(), '/', '_');
  }
  SceneObject& o = factory_(name, parent);
  // Recorded before the children are built, which keeps built_ in the parent-first order that
  // wake() needs.
  built_.emplace_back();
  built_.back().assign(&o);
  nameOnce(o, lineOf(nameNode ? nameNode : n));
  file_->onlyKeys(
      n, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"},
      "an object");
  applyObjectKeys(n, o);
  if (const ContentNode c = n["components"]) buildComponents(c, o);
  if (const ContentNode c = n["children"]) buildChildren(c, o);
  return &o;
}

// Serves plain objects, instances and amended roots. A missing key leaves the object as it is, so
// an instance keeps its template's value; a bad value is reported and changes nothing either.
void SceneLoader::applyObjectKeys(const ContentNode& n, SceneObject& o) {
  // Plain objects got their name at creation; only an instance is renamed here.
  if (const ContentNode v = n["name"]; v && n["template"]) {
    if (v.isScalar() && v.text().find('/') == std::string::npos) {
      o.setName(v.text());
    } else {
      error(lineOf(v), "expected a name without '/', got " + ContentReader::describe(v));
    }
  }
  if (const ContentNode v = n["tag"]) {
    if (v.isScalar()) {
      o.setTag(v.text());
    } else {
      error(lineOf(v), "expected a tag, got " + ContentReader::describe(v));
    }
  }
  if (const ContentNode v = n["layer"]) {
    int layer = 0;
    // 0 and 31 are accepted, -1 and 32 are reported.
    if (ContentReader::read(v, layer) && layer >= 0 && layer < 32) {
      o.setLayer(layer);
    } else {
      error(lineOf(v), "expected a layer 0..31, got " + ContentReader::describe(v));
    }
  }
  if (const ContentNode v = n["active"]) {
    bool active = true;
    if (ContentReader::read(v, active)) {
      o.setActive(active);
    } else {
      error(lineOf(v), "expected true or false, got " + ContentReader::describe(v));
    }
  }
  Vec3 tmp{0.0f};
  if (const ContentNode v = n["position"]) {
    // Fills x, y and z through the pointer to the first, so Vec3 must hold three floats in a row.
    // tmp is shared by the three keys and copied to the object only after a successful read.
    if (ContentReader::readFloats(v, 3, &tmp.x)) {
      o.transform().localPosition = tmp;
    } else {
      error(lineOf(v), "expected a position [x, y, z], got " + ContentReader::describe(v));
    }
  }
  if (const ContentNode v = n["rotation"]) {
    if (ContentReader::readFloats(v, 3, &tmp.x)) {
      o.transform().localRotation = quatFromEuler(tmp);
    } else {
      error(lineOf(v), "expected a rotation in Euler degrees [x, y, z], got " + ContentReader::describe(v));
    }
  }
  if (const ContentNode v = n["scale"]) {
    if (ContentReader::readFloats(v, 3, &tmp.x)) {
      o.transform().localScale = tmp;
    } else {
      error(lineOf(v), "expected a scale [x, y, z], got " + ContentReader::describe(v));
    }
  }
}

// Adds a new component for each entry, even if the object already has one of that type; changing
// an existing one is what overrides are for. A bad entry is skipped and the rest are still built.
void SceneLoader::buildComponents(const ContentNode& list, SceneObject& o) {
  if (list.isNull()) return;
  if (!list.isList()) {
    error(lineOf(list), "expected a list of components, got " + ContentReader::describe(list));
    return;
  }
  for (const ContentNode& c : list) {
    lineOf(c);
    if (!c.isMap()) {
      error(lineOf(c), "expected a component (a map with a type), got " + ContentReader::describe(c));
      continue;
    }
    const ContentNode type = c["type"];
    if (!type || !type.isScalar()) {
      error(lineOf(type ? type : c), "expected a component type, got " + ContentReader::describe(type));
      continue;
    }
    const ClassInfo* cls = world_.registry().find(type.text());
    // A class may be registered without a way to create it; content can't add such a component.
    if (!cls || !cls->create) {
      error(lineOf(type), "expected a registered component type, got \"" + type.text() + "\"");
      continue;
    }
    // The object is dormant: nothing runs until the scene wakes.
    Component& comp = o.addComponent(*cls);
    if (const ContentNode en = c["enabled"]) {
      bool e = true;
      if (ContentReader::read(en, e)) {
        comp.setEnabled(e);
      } else {
        error(lineOf(en), "expected true or false, got " + ContentReader::describe(en));
      }
    }
    // The last argument skips type and enabled, which are dealt with above and are not looked up
    // as fields.
    applyFields(c, comp, *cls, true);
  }
}

void SceneLoader::buildChildren(const ContentNode& list, SceneObject& o) {
  if (list.isNull()) return;
  if (!list.isList()) {
    error(lineOf(list), "expected a list of children, got " + ContentReader::describe(list));
    return;
  }
  for (const ContentNode& child : list) buildEntry(child, &o);
}

// Writes the values of a map into a component's fields. written_ remembers which layer last set
// each field, so that an including file may replace a base's value while a repeat within one layer
// is an error.
void SceneLoader::applyFields(const ContentNode& map, Component& c, const ClassInfo& cls, bool skipType) {
  if (map.isNull()) return;
  if (!map.isMap()) {
    error(lineOf(map),
          "expected field values of " + cls.name + " (a map), got " + ContentReader::describe(map));
    return;
  }
  for (const auto& kv : map.pairs()) {
    const std::string_view key = kv.key.scalar();
    if (skipType && (key == "type" || key == "enabled")) continue;
    lineOf(kv.key);
    const FieldInfo* f = cls.field(key);
    if (!f) {
      error(lineOf(kv.key), "expected a field of " + cls.name + ", got \"" + kv.key.text() + "\"");
      continue;
    }
    const Written field{&c, f};
    // Say the scene is layer 0 and its base layer 1. The base writes a field and notes 1; the
    // scene's amendment finds 1, takes the field over and notes 0; a second write from the scene
    // finds 0 and is reported.
    if (auto [at, fresh] = written_.try_emplace(field, layer_); !fresh) {
      if (at->second == layer_) {
        error(lineOf(kv.key), "expected each field once, got " + cls.name + "." + f->name + " again");
        continue;
      }
      // A scene's value over its base's; appended calls keep the base's.
      at->second = layer_;
      // Without this, resolve() would still look up the base's path and could put it over the
      // scene's new value.
      if (!isAppend(kv.value)) dropPending(field);
    }
    // reference() and parseEvent() attach this owner to what they queue, so it must be set before
    // the value is read.
    owner_ = field;
    readValue(*f->type, cls.addressOf(c, *f), kv.value, *this, cls.name + "." + f->name);
  }
}

void SceneLoader::dropPending(const Written& field) {
  std::erase_if(refs_, [&](const PendingRef& r) { return r.owner == field; });
  std::erase_if(calls_, [&](const PendingCall& c) { return c.owner == field; });
}

ContentReader& SceneLoader::file() { return *file_; }

// Only queued here. The slot's address is kept until resolve(), so the memory that holds the field
// must not move in between.
void SceneLoader::reference(RefBase& slot, const TypeInfo& type, std::string_view path, int line) {
  refs_.push_back({&slot, &type, std::string(path), file_, line, owner_});
}

void SceneLoader::event(SceneEvent& e, const ContentNode& v, std::string_view what) {
  parseEvent(e, v, what);
}

// Reads an event's calls into its list and queues their paths. A plain list replaces the calls
// already there, such as those copied from a template; the append form adds to them.
void SceneLoader::parseEvent(SceneEvent& e, const ContentNode& given, std::string_view what) {
  ContentNode v = given;
  if (isAppend(given)) {
    file_->onlyKeys(given, {"append"}, what);
    v = given["append"];
  } else {
    e.calls().clear();
  }
  // A null list therefore leaves a replaced event with no calls, and an appended one as it was.
  if (v.isNull()) return;
  if (!v.isList()) {
    error(lineOf(v),
          "expected a list of calls for " + std::string(what) + ", got " + ContentReader::describe(v));
    return;
  }
  for (const ContentNode& c : v) {
    const int line = lineOf(c);
    if (!c.isMap()) {
      error(line, "expected a call {target, component, op, arg}, got " + ContentReader::describe(c));
      continue;
    }
    // Errors are gathered over target, component and operation before the call is dropped, so one
    // run shows them all.
    bool ok = true;
    file_->onlyKeys(c, {"target", "component", "op", "arg"}, "a call");
    const ContentNode target = c["target"];
    const ContentNode comp = c["component"];
    const ContentNode op = c["op"];
    const ContentNode arg = c["arg"];
    // A template's root may be called too: the data assets the scenes share.
    if (!target || !target.isScalar() || !isObjectPath(target.text())) {
      error(lineOf(target ? target : c), "expected a target path \"/Root/Child\" or \"template:NAME\", got " +
                                             ContentReader::describe(target));
      ok = false;
    }
    const ClassInfo* cls = nullptr;
    if (!comp || !comp.isScalar()) {
      error(lineOf(comp ? comp : c), "expected a component type, got " + ContentReader::describe(comp));
      ok = false;
    } else if (!(cls = world_.registry().find(comp.text()))) {
      error(lineOf(comp), "expected a registered component type, got \"" + comp.text() + "\"");
      ok = false;
    }
    const OpInfo* oi = nullptr;
    if (!op || !op.isScalar()) {
      error(lineOf(op ? op : c), "expected an operation name, got " + ContentReader::describe(op));
      // With an unknown component there is no class to search, and its error has been reported
      // already, so no second one follows.
      ok = false;
    } else if (cls && !(oi = cls->op(op.text()))) {
      error(lineOf(op), "expected an operation of " + cls->name + ", got \"" + op.text() + "\"");
      ok = false;
    }
    if (!ok) continue;
    SceneEvent::Call call;
    call.component = cls;
    call.operation = oi;
    std::string argPath;
    bool hasArgPath = false;
    // Without an argument the kind stays None, which is what lets the event pass on the object it
    // carries.
    if (arg && !arg.isNull()) {
      // Never a call with a wrong argument.
      if (!reader_.readArg(arg, oi->arg, cls->name + "." + oi->name, call.arg)) continue;
      if (call.arg.kind == ValueKind::Object) {
        // An object argument arrives as a path in the string. It is moved out to the queue, and
        // resolve() fills in the object.
        argPath = std::exchange(call.arg.s, {});
        hasArgPath = true;
      }
    }
    e.addCall(std::move(call));
    // The call is remembered by its index, because adding more calls may move the list's elements.
    // The event itself is kept by address and must stay in place.
    calls_.push_back(
        {&e, e.calls().size() - 1, target.text(), std::move(argPath), hasArgPath, file_, line, owner_});
  }
}

// Copies a template's tree and then changes the copy with the instance's keys, leaving the
// template as it is.
SceneObject* SceneLoader::buildInstance(const ContentNode& n, SceneObject* parent) {
  const ContentNode tname = n["template"];
  if (!tname.isScalar()) {
    error(lineOf(tname), "expected a template name, got " + ContentReader::describe(tname));
    return nullptr;
  }
  const std::string name = tname.text();
  const SceneObject* tmpl = templates_ ? templates_(name) : nullptr;
  if (!tmpl) {
    error(lineOf(tname), "expected a template in content/templates, got \"" + name + "\"");
    return nullptr;
  }
  file_->onlyKeys(n,
                  {"template", "name", "tag", "layer", "active", "position", "rotation", "scale", "overrides",
                   "components", "children"},
                  "an instance");
  // The whole tree is counted before copying, so a template of 40 objects is copied completely or
  // not at all.
  if (!withinBudget(countTree(*tmpl), lineOf(tname))) return nullptr;
  SceneObject& root = copyTree(*tmpl, parent);
  applyObjectKeys(n, root);
  const ContentNode rename = n["name"];
  // Checked after the renaming, so two instances of one template under the same parent pass if
  // their names differ.
  nameOnce(root, lineOf(rename ? rename : tname));
  // Runs before new components and children are added, so overrides reach what the template
  // brought along. The template's root name is passed because the instance may have been renamed,
  // while paths may be written as in the template file.
  if (const ContentNode o = n["overrides"]) applyOverrides(o, root, "template " + name, tmpl->name());
  if (const ContentNode c = n["components"]) buildComponents(c, root);
  if (const ContentNode c = n["children"]) buildChildren(c, root);
  return &root;
}

// Sets fields on existing components of a tree, by object path and then by type. For a root named
// Tree, "." and "/Tree" mean the root, and "Leaf", "./Leaf" and "/Tree/Leaf" mean its child;
// "/Other/Leaf" is reported.
void SceneLoader::applyOverrides(const ContentNode& map, SceneObject& root, std::string_view where,
                                 const std::string& rootName) {
  if (map.isNull()) return;
  if (!map.isMap()) {
    error(lineOf(map), "expected overrides by path (a map), got " + ContentReader::describe(map));
    return;
  }
  for (const auto& kv : map.pairs()) {
    std::string path = kv.key.text();
    lineOf(kv.key);
    SceneObject* target = nullptr;
    if (path == "." || path.empty()) {
      target = &root;
    } else {
      std::string_view rel = path;
      if (rel.starts_with("./")) rel.remove_prefix(2);
      // Also as written inside the template file: "/TemplateRoot/Child".
      const std::string prefix = "/" + rootName + "/";
      if (rel == "/" + rootName) {
        target = &root;
      } else if (rel.starts_with(prefix)) {
        target = root.findChild(rel.substr(prefix.size()));
      } else if (!rel.starts_with("/")) {
        target = root.findChild(rel);
      }
    }
    if (!target) {
      error(lineOf(kv.key), "expected a path inside " + std::string(where) + ", got \"" + path + "\"");
      continue;
    }
    if (!kv.value.isMap()) {
      error(lineOf(kv.value),
            "expected component field values by type (a map), got " + ContentReader::describe(kv.value));
      continue;
    }
    for (const auto& ckv : kv.value.pairs()) {
      const std::string& type = ckv.key.text();
      const ClassInfo* cls = world_.registry().find(type);
      if (!cls) {
        error(lineOf(ckv.key), "expected a registered component type, got \"" + type + "\"");
        continue;
      }
      Component* c = target->getComponent(*cls);
      if (!c) {
        error(lineOf(ckv.key),
              "expected a " + type + " on \"" + path + "\" of " + std::string(where) + ", got none");
        continue;
      }
      // Here type and enabled have no special meaning: they are looked up like other keys and
      // reported if the class has no such field.
      applyFields(ckv.value, *c, *cls, false);
    }
  }
}

// Roots share the null parent, so a scene's root also clashes with a base's root of the same name.
// The object is kept; a path to the name then leads to the first one.
void SceneLoader::nameOnce(const SceneObject& o, int line) {
  if (siblings_.insert({o.parent(), o.name()}).second) return;
  error(line, "expected each name once among the objects of one parent, got \"" + o.name() + "\" again");
}

// Copies through the loader's factory so that each copied object lands in built_ and is later
// woken with the rest. Callers check the budget first.
SceneObject& SceneLoader::copyTree(const SceneObject& original, SceneObject* parent) {
  return TreeCopy::copy(
      original, parent,
      [this, parent](const std::string& name, SceneObject* p) -> SceneObject& {
        SceneObject& o = factory_(name, p);
        built_.emplace_back();
        // Noting the children lets nameOnce() report a child that the instance adds under a name
        // the template already uses there.
        built_.back().assign(&o);
        // The copy's root is named by the instance; its children as the template has them.
        if (p != parent) siblings_.insert({p, o.name()});
        return o;
      },
      world_.log());
}

// ---- references --------------------------------------------------------------

SceneObject* SceneLoader::lookup(PathIndex& index, const std::string& path, int line) {
  // The prefix has 9 characters, so "template:Gold" asks for "Gold".
  if (path.rfind("template:", 0) == 0) {
    const std::string name = path.substr(9);
    const SceneObject* t = templates_ ? templates_(name) : nullptr;
    if (!t) error(line, "expected a template in content/templates, got \"" + name + "\"");
    // The template's own root is returned, not a copy: whatever changes it through the reference
    // changes it for all who share it.
    return const_cast<SceneObject*>(t);
  }
  SceneObject* hit = index.find(path);
  if (!hit) error(line, "expected an object at path \"" + path + "\", got none");
  return hit;
}

// Fills the queued reference slots and event calls, then empties the queues. It runs once the tree
// is complete; what can't be found is reported and the rest is still resolved.
void SceneLoader::resolve() {
  PathIndex index;
  // Without anything queued, the roots need not be indexed.
  if (!refs_.empty() || !calls_.empty()) {
    // Inside a template, paths start at the template root's own name.
    if (templateRoot_) {
      index.addRoot(templateRootName_, *templateRoot_);
    } else {
      for (SceneObject* r : world_.roots()) index.addRoot(r->name(), *r);
    }
  }
  for (const PendingRef& r : refs_) {
    // An error must go to the file that wrote the path, which may be a base and not the main one.
    file_ = r.file;
    // "/Root/Child@Type" names one component of an object that carries several.
    std::string_view path = r.path, typeName;
    // "/Root/Gun@BoxCollider" splits into "/Root/Gun" and "BoxCollider". An @ with a slash after
    // it belongs to an object's name, and so does one in a field that refers to an object rather
    // than a component.
    if (const auto at = path.rfind('@'); r.type->kind == Kind::Component && at != std::string_view::npos &&
                                         path.find('/', at) == std::string_view::npos) {
      typeName = path.substr(at + 1);
      path = path.substr(0, at);
    }
    SceneObject* o = lookup(index, std::string(path), r.line);
    if (!o) continue;
    if (r.type->kind == Kind::Object) {
      r.slot->assign(o);
    } else if (typeName.empty()) {
      // Without a type after @, the field's own type decides which component is taken.
      if (Component* c = r.type->findOn(*o)) {
        r.slot->assign(c);
      } else {
        error(r.line, "expected \"" + r.path + "\" to carry a component of the field's type, got none");
      }
    } else if (const ClassInfo* cls = world_.registry().find(typeName); !cls) {
      error(r.line, "expected a registered component type after @, got \"" + std::string(typeName) + "\"");
    } else if (Component* c = o->getComponent(*cls); c && r.type->holds(c)) {
      r.slot->assign(c);
    } else {
      error(r.line, "expected \"" + std::string(path) + "\" to carry a " + cls->name +
                        " of the field's type, got none");
    }
  }
  for (const PendingCall& pc : calls_) {
    file_ = pc.file;
    SceneEvent::Call& call = pc.event->calls()[pc.index];
    if (SceneObject* o = lookup(index, pc.target, pc.line)) {
      call.target = o;
      // Reported at load, though the call stays in the list; invoke() looks the component up again
      // and passes over the call while there is none.
      if (!o->getComponent(*call.component)) {
        error(pc.line, "expected a " + call.component->name + " on \"" + pc.target + "\", got none");
      }
    }
    if (pc.hasArgPath) {
      if (SceneObject* a = lookup(index, pc.argPath, pc.line)) call.arg.o = a;
    }
  }
  file_ = &reader_;
  // The queues hold addresses inside components and events, which are not to be used once loading
  // is over.
  refs_.clear();
  calls_.clear();
  written_.clear();
}

// Starts the built objects. Call it after the build has resolved its references, since callbacks
// may follow them.
void SceneLoader::wake() {
  // Preorder: a parent's callbacks run before its children's.
  for (const RefBase& r : built_) {
    if (auto* o = static_cast<SceneObject*>(r.object())) {
      // An earlier object's callback may have destroyed or woken this one already; the checks keep
      // it from being woken twice.
      if (o->dormant()) o->wake();
    }
  }
}

}  // namespace sf
