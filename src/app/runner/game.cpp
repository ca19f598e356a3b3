/*
 * Builds a World from the options and starts its first scene, and can throw that world away to do
 * so again. The constructor and both relaunch calls all end in boot(), so each new world gets the
 * same setup in the same order: config, presenter, build list, fixtures, hook, scene. The registry
 * and options belong to the Game and outlive each world.
 */
#include "app/runner/game.h"

#include <cstdlib>

#include "app/runner/registration.h"
#include "hud/HudPresenter.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace sf {

std::filesystem::path defaultProfileDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "swordfight";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "swordfight";
  }
  return std::filesystem::path(".swordfight");
}

std::filesystem::path defaultContentDir() {
  if (const char* dir = std::getenv("SF_CONTENT_DIR"); dir && *dir) return dir;
  return SF_DEFAULT_CONTENT_DIR;
}

Game::Game(AppOptions options, BootHook onBoot) : options_(std::move(options)), onBoot_(std::move(onBoot)) {
  if (options_.contentDir.empty()) options_.contentDir = defaultContentDir();
  registerAll(registry_);
  boot();
}

// Defined here, where World is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
Game::~Game() = default;

void Game::boot() {
  WorldConfig cfg;
  cfg.contentDir = options_.contentDir;
  cfg.profileDir = options_.profileDir;
  cfg.seed = options_.seed;
  cfg.headless = options_.headless();
  world_ = std::make_unique<World>(registry_, cfg);
  world_->setPresenter(std::make_unique<HudPresenter>());
  if (cfg.headless && !std::getenv("SF_VERBOSE")) world_->log().setEcho(false);
  world_->device().setLaunchLinks(!cfg.headless);
  world_->scenes().loadBuildList(options_.contentDir);
  if (!options_.fixturesDir.empty()) world_->scenes().addFixtureScenes(options_.fixturesDir);
  if (onBoot_) onBoot_(*this);
  int first = firstScene();
  if (first < 0) {
    world_->log().error("--scene " + options_.scene + " is not in the build list; starting the menu");
    first = 0;
  }
  if (first < world_->scenes().buildCount()) world_->scenes().loadScene(first);
}

void Game::relaunch() {
  // The old world is destroyed before boot() makes the next, so two worlds are not open on one
  // profile folder at once.
  world_.reset();
  ++launches_;
  boot();
}

void Game::relaunch(std::string scene, std::uint64_t seed) {
  options_.scene = std::move(scene);
  options_.seed = seed;
  relaunch();
}

int Game::firstScene() const {
  const std::string& s = options_.scene;
  if (s.empty()) return 0;
  // At most eight digits reach stoi, so the largest is 99999999, which fits an int. A longer run
  // of digits is looked up as a scene name instead.
  if (s.find_first_not_of("0123456789") == std::string::npos && s.size() < 9) {
    const int i = std::stoi(s);
    return i < world_->scenes().buildCount() ? i : -1;
  }
  return world_->scenes().buildIndexOf(s);
}

std::unique_ptr<Game> makeGame(const AppOptions& options, Game::BootHook onBoot) {
  return std::make_unique<Game>(options, std::move(onBoot));
}

}  // namespace sf
