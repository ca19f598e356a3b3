#pragma once

// Shared by the fuzz targets: the game's registry and a content folder of
// this process, the shipped files linked in and the fuzzed file written in
// its place.
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/runner/registration.h"
#include "platform/reflect.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace sf::fuzz {

namespace fs = std::filesystem;

inline constexpr float kDt = 1.0f / 60.0f;

inline fs::path shippedContent() {
  const char* env = std::getenv("SF_CONTENT_DIR");
  return env && *env ? fs::path(env) : fs::path(SF_CONTENT_DIR_DEFAULT);
}

class Scratch {
 public:
  Scratch() : dir_(fs::temp_directory_path() / ("sf-fuzz-" + std::to_string(getpid()))) {
    // Millions of refused inputs: the log keeps them, nothing is printed.
    spdlog::set_level(spdlog::level::off);
    fs::remove_all(dir_);
    for (const char* sub : {"scenes", "bases", "templates", "animators", "cutscenes"}) {
      fs::create_directories(dir_ / sub);
      for (const auto& e : fs::directory_iterator(shippedContent() / sub))
        fs::create_symlink(e.path(), dir_ / sub / e.path().filename());
    }
    fs::copy_file(shippedContent() / "build.yaml", dir_ / "build.yaml");
    registerAll(registry_);
  }
  ~Scratch() {
    world_.reset();
    fs::remove_all(dir_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& dir() const { return dir_; }
  // Replaces `rel` (never writing through a link to a shipped file).
  void write(const std::string& rel, std::string_view text) {
    fs::remove(dir_ / rel);
    std::ofstream(dir_ / rel, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  void write(const std::string& rel, const std::uint8_t* data, std::size_t size) {
    write(rel, std::string_view(reinterpret_cast<const char*>(data), size));
  }
  void erase(const std::string& rel) { fs::remove(dir_ / rel); }

  // The world for one input. Building one costs milliseconds, so a few
  // hundred inputs share it; done() clears the scene after each.
  World& world() {
    if (!world_ || ++uses_ > kUses) {
      world_.reset();
      WorldConfig config;
      config.contentDir = dir_;
      world_ = std::make_unique<World>(registry_, config);
      world_->log().setEcho(false);
      uses_ = 0;
    }
    return *world_;
  }
  // The input as a new file in `folder` (the world caches templates,
  // controllers and cutscenes by name); returns its name.
  std::string writeFresh(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    const std::string name = "fuzz" + std::to_string(++serial_);
    fresh_ = folder + "/" + name + ".yaml";
    write(fresh_, data, size);
    return name;
  }
  // Loads a scene of this text, which may name the fresh file.
  bool loadScene(const std::string& text) {
    write("scenes/holder.yaml", text);
    return world().scenes().loadSceneFile(dir_ / "scenes" / "holder.yaml");
  }
  // After each input: the scene cleared, the fresh file gone.
  void done() {
    if (world_) world_->clearScene();
    if (!fresh_.empty()) erase(fresh_);
    fresh_.clear();
  }

 private:
  static constexpr int kUses = 500;
  fs::path dir_;
  Registry registry_;
  std::unique_ptr<World> world_;
  int uses_ = 0;
  long serial_ = 0;
  std::string fresh_;
};

inline Scratch& scratch() {
  static Scratch s;
  return s;
}

}  // namespace sf::fuzz
