#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/runner/app_options.h"
#include "platform/reflect.h"

namespace sf {

class World;

// The game as a process starts it: the registry with every component, the
// world on the content and profile folders, the build list and the first
// scene. Shared by the window and the headless runner.
class Game {
 public:
  // Runs when a world is made, before its first scene loads.
  using BootHook = std::function<void(Game&)>;

  explicit Game(AppOptions options, BootHook onBoot = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Replaced by relaunch(): fetch it again after one.
  World& world() { return *world_; }
  Registry& registry() { return registry_; }
  const AppOptions& options() const { return options_; }

  // Tears the world down and builds it again on the same profile folder,
  // as a new process would.
  void relaunch();
  // The same, as a process started with --scene `scene` --seed `seed`; later
  // relaunches keep them.
  void relaunch(std::string scene, std::uint64_t seed);
  // Counts relaunches: the new world may sit where the old one was.
  int launches() const { return launches_; }
  // The build index that --scene names (index or name); 0 when not given,
  // -1 when it names nothing in the build list.
  int firstScene() const;

 private:
  void boot();

  AppOptions options_;
  BootHook onBoot_;
  Registry registry_;
  std::unique_ptr<World> world_;
  int launches_ = 0;
};

std::unique_ptr<Game> makeGame(const AppOptions& options, Game::BootHook onBoot = {});

}  // namespace sf
