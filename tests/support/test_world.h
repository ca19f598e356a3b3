#pragma once

// The world a unit test runs in: a registry the test fills, a quiet log
// (SF_VERBOSE=1 prints it) and frames of 1/60 s.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/world.h"
#include "support/probe.h"

namespace sf::test {

// The game's content: SF_CONTENT_DIR, or the folder the build was made from.
inline std::filesystem::path shippedContent() {
  const char* env = std::getenv("SF_CONTENT_DIR");
  return env && *env ? env : SF_DEFAULT_CONTENT_DIR;
}

// The engine's test scenes (demo, arena, marker_trials), which follow the
// shipped build list where a test adds them.
inline std::filesystem::path fixtureScenes() { return std::filesystem::path(SF_TEST_FIXTURES) / "scenes"; }

// The shipped content with its build list, as the game starts on it.
inline WorldConfig shippedConfig() {
  WorldConfig cfg;
  cfg.contentDir = shippedContent();
  return cfg;
}

// A world on `registry` whose log keeps quiet (SF_VERBOSE=1 prints it).
inline std::unique_ptr<World> makeWorld(Registry& registry, WorldConfig config = {}) {
  auto world = std::make_unique<World>(registry, std::move(config));
  const char* verbose = std::getenv("SF_VERBOSE");
  world->log().setEcho(verbose && *verbose);
  return world;
}

// A registry with the test probe, and a world on it.
class TestWorld {
 public:
  Registry registry;
  std::unique_ptr<World> world;

  TestWorld() { registry.add<Probe>(); }
  virtual ~TestWorld() = default;
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  // A new world on the registry, the old one gone first, as a relaunch does.
  World& renew(WorldConfig config = {}) {
    world.reset();
    world = makeWorld(registry, std::move(config));
    prepare(*world);
    return *world;
  }

  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world->step(dt);
  }
  // Frames of 1/60 s until `s` seconds of scaled time have passed.
  void seconds(float s) {
    const double until = world->time().time + s;
    while (world->time().time < until - 1e-6) world->step(1.0f / 60.0f);
  }

 protected:
  // What a world of this kind gets once made.
  virtual void prepare(World&) {}
};

}  // namespace sf::test
