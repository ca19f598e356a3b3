#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sf {

class World;
class SceneObject;

// A scene load in progress.
struct AsyncLoad {
  int buildIndex = -1;
  float progress = 0.0f;  // 0..1
  bool isDone = false;
};

// The build list (index -> scene file in content/), scene loading and the
// template (prefab) library.
class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  // Reads content/build.yaml; errors go to the log with file:line.
  bool loadBuildList(const std::filesystem::path& contentDir);
  int buildCount() const;
  // -1 when the name is not in the build list.
  int buildIndexOf(std::string_view name) const;
  std::string sceneName(int buildIndex) const;

  int activeBuildIndex() const { return active_; }
  std::string activeSceneName() const { return sceneName(active_); }

  // Replaces the current scene now. Returns false (and keeps the current
  // scene) when the index is not in the build list or the file is broken.
  bool loadScene(int buildIndex);
  // Starts an asynchronous load; the scene switches by itself at the end of
  // the frame in which the load is done.
  std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
  // Adds the objects of a scene from the build list, by name, to the current one.
  bool loadAdditive(std::string_view name);
  // Loads a scene file that is not in the build list (tests, tools).
  bool loadSceneFile(const std::filesystem::path& file);

  // Templates from content/templates/NAME.yaml, loaded on first use.
  const SceneObject* findTemplate(std::string_view name);

  // Called by the world at the end of each frame.
  void endOfFrame();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  World& world_;
  int active_ = -1;
};

}  // namespace sf
