#pragma once

#include <cstdlib>
#include <filesystem>

namespace sf::bench {
// The game's content, or the folder SF_CONTENT_DIR names.
inline std::filesystem::path contentDir() {
  const char* env = std::getenv("SF_CONTENT_DIR");
  return env && *env ? env : SF_CONTENT_DIR_DEFAULT;
}
}  // namespace sf::bench
