#pragma once

#include <yaml-cpp/yaml.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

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
class SceneLoader {
 public:
  // Makes a dormant object under `parent` (nullptr: a root of the context).
  using Factory = std::function<SceneObject&(std::string name, SceneObject* parent)>;
  // The root of a template by name, loaded on first use; nullptr if missing.
  using TemplateSource = std::function<const SceneObject*(std::string_view name)>;

  // `reader` holds the parsed file and takes its errors.
  SceneLoader(World& world, ContentReader& reader, Factory factory, TemplateSource templates);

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
  struct PendingRef {
    RefBase* slot;
    const TypeInfo* type;
    std::string path;
    int line;
  };
  struct PendingCall {
    SceneEvent* event;
    std::size_t index;
    std::string target;
    std::string argPath;  // for operations taking an object
    bool hasArgPath;
    int line;
  };

  SceneObject* buildEntry(const YAML::Node& n, SceneObject* parent);
  SceneObject* buildInstance(const YAML::Node& n, SceneObject* parent);
  void applyObjectKeys(const YAML::Node& n, SceneObject& o);
  void buildComponents(const YAML::Node& list, SceneObject& o);
  void buildChildren(const YAML::Node& list, SceneObject& o);
  void applyFields(const YAML::Node& map, Component& c, const ClassInfo& cls, bool skipType);
  void applyOverrides(const YAML::Node& map, SceneObject& root, std::string_view templateName,
                      const std::string& tmplRootName);
  void parseValue(const TypeInfo& t, void* p, const YAML::Node& v, std::string_view what);
  void parseEvent(SceneEvent& e, const YAML::Node& v, std::string_view what);
  SceneObject& copyTree(const SceneObject& src, SceneObject* parent);
  void resolve();
  class PathIndex;
  SceneObject* lookup(const PathIndex& index, const std::string& path, int line);

  int lineOf(const YAML::Node& n) const;
  void error(int line, std::string_view text);
  // False, reported once, when `more` objects would take the file past its budget.
  bool withinBudget(std::size_t more, int line);

  World& world_;
  ContentReader& reader_;
  Factory factory_;
  TemplateSource templates_;
  SceneObject* templateRoot_ = nullptr;  // set while building a template
  std::string templateRootName_;
  bool overBudget_ = false;     // the rest of the file is skipped
  std::vector<RefBase> built_;  // in file order
  std::vector<PendingRef> refs_;
  std::vector<PendingCall> calls_;
  // (component, field) pairs written by this file: a second write is refused,
  // it would leave pending references pointing into a resized list.
  using Written = std::pair<const Component*, const FieldInfo*>;
  struct WrittenHash {
    std::size_t operator()(const Written& w) const noexcept {
      return std::hash<const void*>{}(w.first) ^ (std::hash<const void*>{}(w.second) << 1);
    }
  };
  std::unordered_set<Written, WrittenHash> written_;
};

}  // namespace sf
