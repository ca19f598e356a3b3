#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/content_tree.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class World;
class SceneObject;
class Component;
class SceneEvent;
class ContentReader;

// Builds objects from one parsed content file (a scene, or a template). The
// objects are made dormant, every name is resolved to a class, field or
// operation, references are resolved once all objects exist, and only then
// are the objects woken in file order. Content errors go to the file's
// ContentReader and the faulty entry is skipped.
//
// A scene may include a base (`- include: level`): the base's objects are
// built in its place as roots of the scene, each amended right after it is
// built by the scene's `roots: {Name: {...}}` entry, which takes the keys of
// a template instance. A value the scene gives replaces the base's.
class SceneLoader : private ValueReader {
 public:
  // Makes a dormant object under `parent` (nullptr: a root of the context).
  using Factory = std::function<SceneObject&(std::string name, SceneObject* parent)>;
  // The root of a template by name, loaded on first use; nullptr if missing.
  using TemplateSource = std::function<const SceneObject*(std::string_view name)>;
  // The file of a base by name, parsed (a refused file reports its own
  // error and has no document); nullptr when there is no such base.
  using BaseSource = std::function<std::unique_ptr<ContentReader>(std::string_view name)>;

  // `reader` holds the parsed file and takes its errors.
  SceneLoader(World& world, ContentReader& reader, Factory factory, TemplateSource templates,
              BaseSource bases = {});
  ~SceneLoader();

  // Builds every entry of the scene document's `objects` list and resolves
  // references against the whole world (absolute paths from the roots).
  void buildScene();
  // Builds the one object of a template document; paths start at its root.
  SceneObject* buildTemplate();
  // Runs the callbacks of everything built: created/enabled, in file order.
  void wake();

  int errorCount() const;
  const std::vector<RefBase>& built() const { return built_; }

 private:
  // The field a value is written to: a later layer's write replaces it.
  using Written = std::pair<const Component*, const FieldInfo*>;
  struct PendingRef {
    RefBase* slot;
    const TypeInfo* type;
    std::string path;
    ContentReader* file;
    int line;
    Written owner;
  };
  struct PendingCall {
    SceneEvent* event;
    std::size_t index;
    std::string target;
    std::string argPath;  // for operations taking an object
    bool hasArgPath;
    ContentReader* file;
    int line;
    Written owner;
  };

  const ContentNode objectList(std::string_view what);
  void buildListEntry(const ContentNode& n);
  void buildInclude(const ContentNode& n);
  void amendRoot(const ContentNode& keys, SceneObject& root, std::string_view where);
  SceneObject* buildEntry(const ContentNode& n, SceneObject* parent);
  SceneObject* buildInstance(const ContentNode& n, SceneObject* parent);
  void applyObjectKeys(const ContentNode& n, SceneObject& o);
  void buildComponents(const ContentNode& list, SceneObject& o);
  void buildChildren(const ContentNode& list, SceneObject& o);
  void applyFields(const ContentNode& map, Component& c, const ClassInfo& cls, bool skipType);
  // `where` names the copy in messages ("template crate"); `rootName` is
  // the root's name as paths inside it are written ("/Root/Child").
  void applyOverrides(const ContentNode& map, SceneObject& root, std::string_view where,
                      const std::string& rootName);
  ContentReader& file() override;
  void reference(RefBase& slot, const TypeInfo& type, std::string_view path, int line) override;
  void event(SceneEvent& e, const ContentNode& v, std::string_view what) override;
  void parseEvent(SceneEvent& e, const ContentNode& v, std::string_view what);
  void dropPending(const Written& field);
  SceneObject& copyTree(const SceneObject& src, SceneObject* parent);
  // A second object of one name under one parent (or among the file's roots)
  // cannot be reached by its path: reported at `line`.
  void nameOnce(const SceneObject& o, int line);
  void resolve();
  class PathIndex;
  SceneObject* lookup(PathIndex& index, const std::string& path, int line);

  int lineOf(const ContentNode& n) const;
  void error(int line, std::string_view text);
  // False, reported once, when `more` objects would take the file past its budget.
  bool withinBudget(std::size_t more, int line);

  World& world_;
  ContentReader& reader_;
  ContentReader* file_;  // the file being read: the scene's or a base's
  Factory factory_;
  TemplateSource templates_;
  BaseSource bases_;
  std::vector<std::unique_ptr<ContentReader>> baseFiles_;
  std::vector<std::string> including_;   // the bases being built, outermost first
  SceneObject* templateRoot_ = nullptr;  // set while building a template
  std::string templateRootName_;
  bool overBudget_ = false;     // the rest of the file is skipped
  std::vector<RefBase> built_;  // in file order
  std::vector<PendingRef> refs_;
  std::vector<PendingCall> calls_;
  // The layer of each field written: one per file, a base's under the
  // scene's. A second write in one layer is a mistake; a later layer's
  // replaces the value, dropping what was pending in the old one.
  struct WrittenHash {
    std::size_t operator()(const Written& w) const noexcept {
      return std::hash<const void*>{}(w.first) ^ (std::hash<const void*>{}(w.second) << 1);
    }
  };
  std::unordered_map<Written, int, WrittenHash> written_;
  // The name of each object this file made, by parent (null: the roots).
  using Sibling = std::pair<const SceneObject*, std::string_view>;
  struct SiblingHash {
    std::size_t operator()(const Sibling& s) const noexcept {
      return std::hash<const void*>{}(s.first) ^ (std::hash<std::string_view>{}(s.second) << 1);
    }
  };
  std::unordered_set<Sibling, SiblingHash> siblings_;
  Written owner_{};  // the field being read
  int layer_ = 0;
  int layers_ = 0;
};

}  // namespace sf
