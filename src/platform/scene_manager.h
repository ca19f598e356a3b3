#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

class World;
class SceneObject;
class ContentReader;

// A scene load in progress. Deterministic: the file is read at the end of
// the frame in which the load was asked for (progress 0.9), the load is done
// at the end of the next frame (progress 1) and the scene switches then.
struct AsyncLoad {
  int buildIndex = -1;
  float progress = 0.0f;  // 0..1
  bool isDone = false;
  bool failed = false;  // done, but the scene could not be read; nothing switched
};

// The build list (index -> scene file in content/), scene loading and the
// template (prefab) library.
//
// A scene file that cannot be read or parsed is refused: the current scene
// stays. A file that parses but has content errors (unknown component,
// field, operation, path, wrong value type) loads everything else; each
// error is logged as "file:line: expected ..., got ..." and the faulty entry
// is skipped. Loads never touch the time scale.
class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  // Reads content/build.yaml; errors go to the log with file:line.
  bool loadBuildList(const std::filesystem::path& contentDir);
  // Test scenes that the game does not ship: FOLDER/build.yaml lists scenes
  // of FOLDER ("scenes: [demo, ...]"), which follow the shipped ones in the
  // build list (the next build indices) and use the content's templates.
  bool addFixtureScenes(const std::filesystem::path& folder);
  int buildCount() const;
  // -1 when the name is not in the build list.
  int buildIndexOf(std::string_view name) const;
  std::string sceneName(int buildIndex) const;

  int activeBuildIndex() const { return active_; }
  std::string activeSceneName() const { return sceneName(active_); }

  // Replaces the current scene: at the end of the current frame when called
  // during a frame (from a component), at once otherwise. Returns false (and
  // keeps the current scene) when the index is not in the build list or the
  // file cannot be read.
  bool loadScene(int buildIndex);
  // Starts an asynchronous load; the scene switches by itself at the end of
  // the frame in which the load is done. A later request replaces an earlier
  // one that has not switched yet.
  std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
  // Adds the objects of a scene to the current one, at once. Only names in
  // the build list's `scenes` or `additive` lists are accepted.
  bool loadAdditive(std::string_view name);
  // Destroys, at the end of the frame, the root objects that additive loads
  // of `name` built and that still exist. False when none are left.
  bool unloadAdditive(std::string_view name);
  // Loads a scene file that is not in the build list (tests, tools); the
  // same timing as loadScene. activeBuildIndex() becomes -1.
  bool loadSceneFile(const std::filesystem::path& file);
  // Adds the objects of a file to the current scene at once (tests, tools).
  bool loadAdditiveFile(const std::filesystem::path& file);

  // Templates from content/templates/NAME.yaml, loaded on first use and kept
  // for the life of the manager; never active, never in the world's lists.
  const SceneObject* findTemplate(std::string_view name);

  // Content errors logged by the last load (scene, additive or template).
  int lastErrorCount() const { return lastErrors_; }

  // Called by the world at the end of each frame.
  void endOfFrame();

 private:
  struct Impl;
  bool inFrame() const;
  // Reads a scene file now; a failure counts as the load's error.
  std::unique_ptr<ContentReader> read(const std::filesystem::path& file);
  // A switch to the file, now or (during a frame or a load) at the frame's end.
  bool request(int buildIndex, const std::filesystem::path& file);
  bool switchTo(int buildIndex, ContentReader& reader);
  // `additiveName`: an additive load of that build-list name (empty: none).
  bool build(const std::filesystem::path& file, bool additive, const std::string& additiveName = {});
  bool build(ContentReader& reader, bool additive, const std::string& additiveName = {});
  void runPending();

  std::unique_ptr<Impl> impl_;
  World& world_;
  int active_ = -1;
  int lastErrors_ = 0;
  std::int64_t lastEndedFrame_ = 0;
};

}  // namespace sf
