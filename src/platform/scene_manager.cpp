/*
 * Loads scenes by build index, by name or by file, each through a SceneLoader, and keeps the
 * templates they use. Every load ends in build(), which clears the world first unless the load is
 * additive, then builds, then wakes the objects. A switch asked for during a frame or another load
 * is parked as the one pending request, and runs at the end of the frame or once the outermost
 * load is complete. An async load takes the same route but spends one end of frame on reading and
 * a later one on the switch.
 */
#include "platform/scene_manager.h"

#include <algorithm>
#include <unordered_map>

#include "platform/content_library.h"
#include "platform/content_reader.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace sf {

// The build list, the templates' objects and the state of loads running or waiting. There is one
// pending slot, so a newer request takes the place of an older one.
struct SceneManager::Impl {
  std::filesystem::path contentDir;
  std::vector<std::string> scenes;
  // The folder of each scene past the shipped ones (test fixtures); the
  // shipped scenes are in contentDir/scenes.
  std::vector<std::filesystem::path> fixtureFolders;
  // How many entries at the front of scenes came from the build list; fixtures follow.
  // fixtureFolders has one entry per fixture, so both vectors must grow together.
  std::size_t shipped = 0;
  std::vector<std::string> additive;
  // Owns the template objects; findTemplate hands out pointers into these, so an entry must
  // outlive every use of its template.
  std::vector<std::unique_ptr<SceneObject>> templateObjects;
  // Above zero while a build() runs, callbacks included. It nests when a callback adds a scene.
  int loadingDepth = 0;
  int errors = 0;  // of the load in progress, templates included
  struct AdditiveRoot {
    std::string name;
    // Tested through object() before use: it gives null when the root is gone, for example after a
    // switch cleared the world.
    RefBase root;
  };
  std::vector<AdditiveRoot> additiveRoots;  // for unloadAdditive

  // Switch has its file parsed and waits in pendingReader; Async has only pendingFile until
  // endOfFrame reads it.
  enum class Pending { None, Switch, Async };
  Pending pending = Pending::None;
  int pendingIndex = -1;
  std::filesystem::path pendingFile;
  std::unique_ptr<ContentReader> pendingReader;  // the file read when the load was asked for
  std::shared_ptr<AsyncLoad> handle;
  bool asyncParsed = false;

  std::string label(const std::filesystem::path& file) const {
    return ContentReader::labelFor(file, contentDir);
  }
  // Reads a file; null (and the error logged) when it cannot be parsed.
  std::unique_ptr<ContentReader> read(const std::filesystem::path& file, Log& log) const {
    auto reader = std::make_unique<ContentReader>(log, label(file));
    if (!reader->parseFile(file)) return nullptr;
    return reader;
  }
  std::filesystem::path sceneFile(std::size_t index) const {
    // Fixture positions start at shipped: with 3 shipped scenes, index 4 takes fixtureFolders[1].
    const std::filesystem::path folder =
        index < shipped ? contentDir / "scenes" : fixtureFolders[index - shipped];
    return folder / (scenes[index] + ".yaml");
  }
  // A base that scenes include, read afresh for each load.
  std::unique_ptr<ContentReader> base(std::string_view name, Log& log) const {
    if (!ContentReader::isPlainName(name)) return nullptr;
    const std::filesystem::path file = contentDir / "bases" / (std::string(name) + ".yaml");
    std::error_code ec;
    // The error_code overload makes a failed lookup count as no such base instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto reader = std::make_unique<ContentReader>(log, label(file));
    // The result is ignored on purpose: null means the base does not exist, while a file that
    // failed to parse still comes back with its errors.
    reader->parseFile(file);
    return reader;
  }
};

SceneManager::SceneManager(World& world) : impl_(std::make_unique<Impl>()), world_(world) {
  impl_->contentDir = world.config().contentDir;
}

SceneManager::~SceneManager() {
  // Children before parents is not needed: objects hold no ownership of each other.
  impl_->templateObjects.clear();
}

// Fills the lists even when it returns false for a bad entry, so the good scenes stay loadable. A
// missing or null list is accepted as empty.
bool SceneManager::loadBuildList(const std::filesystem::path& contentDir) {
  impl_->contentDir = contentDir;
  impl_->scenes.clear();
  impl_->fixtureFolders.clear();
  impl_->additive.clear();
  const std::filesystem::path file = contentDir / "build.yaml";
  ContentReader reader(world_.log(), impl_->label(file));
  if (!reader.parseFile(file)) return false;
  const ContentNode& doc = reader.document();
  if (!doc.isMap()) {
    reader.expected(doc, "a map with a 'scenes' list");
    return false;
  }
  reader.onlyKeys(doc, {"scenes", "additive"}, "the build list");
  auto readList = [&](const char* key, std::vector<std::string>& out) {
    const ContentNode list = doc[key];
    if (!list || list.isNull()) return;
    if (!list.isList()) {
      reader.expected(list, std::string("a list of scene names under '") + key + "'");
      return;
    }
    for (const ContentNode& n : list) {
      if (n.isScalar() && ContentReader::isPlainName(n.text())) {
        out.push_back(n.text());
      } else {
        // Keeps the positions of the later scenes: they are build indices.
        reader.expected(n, "a scene name (letters, digits, _ - .)");
        // An empty name marks the unusable slot: if the second of three entries is bad, the third
        // keeps index 2. Lookups by name skip empty names and loads by index refuse them.
        out.emplace_back();
      }
    }
  };
  readList("scenes", impl_->scenes);
  readList("additive", impl_->additive);
  impl_->shipped = impl_->scenes.size();
  return reader.errorCount() == 0;
}

bool SceneManager::addFixtureScenes(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "build.yaml";
  ContentReader reader(world_.log(), file.string());
  if (!reader.parseFile(file)) return false;
  const ContentNode& doc = reader.document();
  const ContentNode list = doc.isMap() ? doc["scenes"] : ContentNode{};
  if (!list || !list.isList()) {
    reader.expected(doc, "a map with a 'scenes' list");
    return false;
  }
  reader.onlyKeys(doc, {"scenes"}, "the fixture list");
  for (const ContentNode& n : list) {
    // Names added earlier in this loop are found too, so a duplicate within the fixture list is
    // refused. A refused entry gets no placeholder here, unlike in the build list, so later
    // fixtures move up.
    if (n.isScalar() && ContentReader::isPlainName(n.text()) && buildIndexOf(n.text()) < 0) {
      impl_->scenes.push_back(n.text());
      impl_->fixtureFolders.push_back(folder);
    } else {
      reader.expected(n, "a scene name (letters, digits, _ - .) not in the build list");
    }
  }
  return reader.errorCount() == 0;
}

int SceneManager::buildCount() const { return static_cast<int>(impl_->scenes.size()); }

int SceneManager::buildIndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < impl_->scenes.size(); ++i) {
    if (!name.empty() && impl_->scenes[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::string SceneManager::sceneName(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= buildCount()) return {};
  return impl_->scenes[static_cast<std::size_t>(buildIndex)];
}

// True from the moment the world's frame number moves on until endOfFrame records that number.
bool SceneManager::inFrame() const { return world_.frame() != lastEndedFrame_; }

// ---- loading ---------------------------------------------------------------

std::unique_ptr<ContentReader> SceneManager::read(const std::filesystem::path& file) {
  std::unique_ptr<ContentReader> reader = impl_->read(file, world_.log());
  if (!reader) {
    // A file that fails to parse inside a callback counts as one error of the load around it.
    if (impl_->loadingDepth > 0) ++impl_->errors;
    lastErrors_ = 1;
  }
  return reader;
}

bool SceneManager::build(const std::filesystem::path& file, bool additive, const std::string& additiveName) {
  std::unique_ptr<ContentReader> reader = read(file);
  return reader && build(*reader, additive, additiveName);
}

// Returns true whenever it gets a parsed file; content errors do not fail the load but show in
// lastErrors_.
bool SceneManager::build(ContentReader& reader, bool additive, const std::string& additiveName) {
  // Counted from before the clear: a destroyed() callback that asks for a
  // scene waits until this load is complete.
  ++impl_->loadingDepth;
  if (!additive) world_.clearScene(true);
  // Sets the outer load's count aside so that this one starts at zero. If the outer has 2 errors
  // and this load makes 3, lastErrors_ is 3 here and the outer goes on with 5. For an outermost
  // load the old count is dropped.
  const int outerErrors = impl_->loadingDepth > 1 ? impl_->errors : 0;
  impl_->errors = 0;
  SceneLoader loader(
      world_, reader,
      [this](std::string name, SceneObject* parent) -> SceneObject& {
        return world_.createDormant(std::move(name), parent);
      },
      [this](std::string_view name) { return findTemplate(name); },
      [this](std::string_view name) { return impl_->base(name, world_.log()); });
  loader.buildScene();
  impl_->errors += loader.errorCount();
  // Only a named additive load is recorded; a scene from loadAdditiveFile has no name to be
  // unloaded by.
  if (!additiveName.empty()) {
    // Before waking: a callback may re-parent what the file made a root.
    std::erase_if(impl_->additiveRoots, [](const Impl::AdditiveRoot& r) { return !r.root.object(); });
    for (const RefBase& r : loader.built()) {
      const auto* o = static_cast<const SceneObject*>(r.object());
      if (o && !o->parent()) {
        impl_->additiveRoots.push_back({additiveName, {}});
        impl_->additiveRoots.back().root.assign(o);
      }
    }
  }
  // Loads started by callbacks (an environment added from created()) count
  // into this one.
  loader.wake();
  lastErrors_ = impl_->errors;
  impl_->errors = outerErrors + lastErrors_;
  --impl_->loadingDepth;
  // The depth is already back to zero, so a switch asked for by a callback can run now. Within a
  // frame it stays pending for endOfFrame.
  if (impl_->loadingDepth == 0 && !inFrame()) runPending();
  return true;
}

bool SceneManager::switchTo(int buildIndex, ContentReader& reader) {
  if (!build(reader, false)) return false;
  active_ = buildIndex;
  return true;
}

bool SceneManager::request(int buildIndex, const std::filesystem::path& file) {
  // Read before anything is cleared or queued, so an unreadable file returns false and leaves the
  // current scene and any pending request as they were.
  std::unique_ptr<ContentReader> reader = read(file);
  if (!reader) return false;
  // A switch clears the scene, so it must not run while that scene's frame or a load is in
  // progress. True then means accepted, not loaded.
  if (inFrame() || impl_->loadingDepth > 0) {
    impl_->pending = Impl::Pending::Switch;
    impl_->pendingIndex = buildIndex;
    impl_->pendingReader = std::move(reader);
    impl_->handle.reset();
    return true;
  }
  // An immediate switch cancels whatever was waiting, or the older request would replace this
  // scene later.
  impl_->pending = Impl::Pending::None;
  impl_->pendingReader.reset();
  impl_->handle.reset();
  return switchTo(buildIndex, *reader);
}

bool SceneManager::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= buildCount() ||
      impl_->scenes[static_cast<std::size_t>(buildIndex)].empty()) {
    world_.log().error("loadScene: build index " + std::to_string(buildIndex) + " is not in the build list");
    return false;
  }
  return request(buildIndex, impl_->sceneFile(static_cast<std::size_t>(buildIndex)));
}

bool SceneManager::loadSceneFile(const std::filesystem::path& file) { return request(-1, file); }

// Always returns a handle; a bad index gives one that is already done and failed. The file is not
// read here, so a parse failure shows on the handle later.
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
  auto h = std::make_shared<AsyncLoad>();
  h->buildIndex = buildIndex;
  if (buildIndex < 0 || buildIndex >= buildCount() ||
      impl_->scenes[static_cast<std::size_t>(buildIndex)].empty()) {
    world_.log().error("loadSceneAsync: build index " + std::to_string(buildIndex) +
                       " is not in the build list");
    h->failed = true;
    h->isDone = true;
    h->progress = 1.0f;
    return h;
  }
  impl_->pending = Impl::Pending::Async;
  impl_->pendingIndex = buildIndex;
  impl_->pendingFile = impl_->sceneFile(static_cast<std::size_t>(buildIndex));
  impl_->pendingReader.reset();
  impl_->asyncParsed = false;
  impl_->handle = h;
  return h;
}

// Builds at once, even in a frame, since nothing is cleared. The additive list is searched first,
// so it wins over a scene of the same name.
bool SceneManager::loadAdditive(std::string_view name) {
  const auto& a = impl_->additive;
  if (auto it = std::find(a.begin(), a.end(), name); it != a.end() && !name.empty()) {
    return build(impl_->contentDir / "scenes" / (*it + ".yaml"), true, *it);
  }
  const int index = buildIndexOf(name);
  if (index < 0) {
    world_.log().error("loadAdditive: \"" + std::string(name) + "\" is not in the build list");
    return false;
  }
  const std::string& found = impl_->scenes[static_cast<std::size_t>(index)];
  return build(impl_->sceneFile(static_cast<std::size_t>(index)), true, found);
}

bool SceneManager::unloadAdditive(std::string_view name) {
  int destroyed = 0;
  for (const Impl::AdditiveRoot& r : impl_->additiveRoots) {
    if (r.name != name) continue;
    if (auto* o = static_cast<SceneObject*>(r.root.object())) {
      world_.destroy(*o);
      ++destroyed;
    }
  }
  std::erase_if(impl_->additiveRoots, [&](const Impl::AdditiveRoot& r) { return r.name == name; });
  if (destroyed == 0) {
    world_.log().warning("unloadAdditive: nothing of \"" + std::string(name) + "\" is loaded");
    return false;
  }
  return true;
}

bool SceneManager::loadAdditiveFile(const std::filesystem::path& file) { return build(file, true); }

void SceneManager::runPending() {
  if (impl_->pending != Impl::Pending::Switch) return;
  // The slot is emptied and the reader moved to a local before the switch, because callbacks may
  // park a new request during it. The local also keeps the reader alive for the whole build.
  impl_->pending = Impl::Pending::None;
  const std::unique_ptr<ContentReader> reader = std::move(impl_->pendingReader);
  if (reader) switchTo(impl_->pendingIndex, *reader);
}

void SceneManager::endOfFrame() {
  // Set first, so that inFrame() is false for everything below and a switch asked for by the new
  // scene's callbacks need not wait another frame.
  lastEndedFrame_ = world_.frame();
  if (impl_->pending == Impl::Pending::Async) {
    std::shared_ptr<AsyncLoad> h = impl_->handle;
    if (!impl_->asyncParsed) {
      impl_->pendingReader = impl_->read(impl_->pendingFile, world_.log());
      if (!impl_->pendingReader) {
        h->failed = true;
        h->isDone = true;
        h->progress = 1.0f;
        impl_->pending = Impl::Pending::None;
        impl_->handle.reset();
        return;
      }
      impl_->asyncParsed = true;
      h->progress = 0.9f;
      // Ends here with progress at 0.9; the switch comes at the next end of frame, unless another
      // request has taken the slot.
      return;
    }
    h->progress = 1.0f;
    // Set before the switch runs, so the new scene's callbacks already see the load as done.
    h->isDone = true;
    impl_->pending = Impl::Pending::Switch;
    impl_->handle.reset();
  }
  runPending();
}

// ---- templates ---------------------------------------------------------------

const SceneObject* SceneManager::findTemplate(std::string_view name) {
  const auto root = ContentLibrary::of(world_).get<const SceneObject>(
      world_, "template", "templates", name,
      [&](ContentReader& reader) -> std::shared_ptr<const SceneObject> {
        SceneLoader loader(
            world_, reader,
            [this](std::string n, SceneObject* parent) -> SceneObject& {
              auto owned = std::make_unique<SceneObject>(world_, std::move(n));
              SceneObject& o = *owned;
              o.markTemplate();
              o.setDormantRaw(true);
              if (parent) parent->attachChild(o, parent->children().size());
              // Moving the owner does not move the object, so o and the parent's link to it stay
              // valid as the vector grows.
              impl_->templateObjects.push_back(std::move(owned));
              return o;
            },
            [this](std::string_view n) { return findTemplate(n); });
        SceneObject* built = loader.buildTemplate();
        // The scene manager owns the template's objects.
        return built ? std::shared_ptr<const SceneObject>(built, [](const SceneObject*) {}) : nullptr;
      },
      &impl_->errors);
  return root.get();
}

}  // namespace sf
