#include "platform/scene_manager.h"

#include "platform/world.h"

namespace sf {

// Placeholder until the YAML loader lands.
struct SceneManager::Impl {};

SceneManager::SceneManager(World& world) : impl_(std::make_unique<Impl>()), world_(world) {}
SceneManager::~SceneManager() = default;

bool SceneManager::loadBuildList(const std::filesystem::path&) { return false; }
int SceneManager::buildCount() const { return 0; }
int SceneManager::buildIndexOf(std::string_view) const { return -1; }
std::string SceneManager::sceneName(int) const { return {}; }
bool SceneManager::loadScene(int) { return false; }
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
  auto l = std::make_shared<AsyncLoad>();
  l->buildIndex = buildIndex;
  return l;
}
bool SceneManager::loadAdditive(std::string_view) { return false; }
bool SceneManager::loadSceneFile(const std::filesystem::path&) { return false; }
const SceneObject* SceneManager::findTemplate(std::string_view) { return nullptr; }
void SceneManager::endOfFrame() {}

}  // namespace sf
