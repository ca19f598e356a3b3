#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sf::bench {
// The game's content, or the folder SF_CONTENT_DIR names.
inline std::filesystem::path contentDir() {
  const char* env = std::getenv("SF_CONTENT_DIR");
  return env && *env ? env : SF_CONTENT_DIR_DEFAULT;
}
// A scene file: the game's, or one of the engine's test scenes (demo, arena)
// that live with the tests.
inline std::filesystem::path sceneFile(const std::string& name) {
  const std::filesystem::path fixture = std::filesystem::path(SF_FIXTURE_SCENES) / (name + ".yaml");
  return std::filesystem::exists(fixture) ? fixture : contentDir() / "scenes" / (name + ".yaml");
}
}  // namespace sf::bench
