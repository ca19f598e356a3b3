// The player's camera in a story level: the level as it stands with the
// camera's work switched off, then with the wall check, the fight switch in
// a fight, a held turn and a running shake. Frame time and heap allocations
// per frame (target 0).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/runner/registration.h"
#include "camera/CombatCameraSwitch.h"
#include "camera/fixedCameraRotation.h"
#include "platform/packages/CameraShaker.h"
#include "platform/packages/Character.h"
#include "platform/packages/OrbitCamera.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/alloc_counter.h"
#include "support/content_dir.h"

namespace sf {
namespace {

constexpr float kDt = 1.0f / 60.0f;

using bench::contentDir;

// Level 1 with the first fight's card out of the way and a player who takes
// no harm; a run stays well inside the mission's 150 s.
std::unique_ptr<World> level1(Registry& registry) {
  registerAll(registry);
  WorldConfig config;
  config.contentDir = contentDir();
  auto world = std::make_unique<World>(registry, config);
  world->log().setEcho(false);
  if (!world->scenes().loadBuildList(config.contentDir) || !world->scenes().loadScene(1)) return nullptr;
  world->step(kDt);
  if (SceneObject* zone = world->find("/FightZone")) zone->setActive(false);
  if (SceneObject* p = world->find("/Player1")) p->getComponent<Character>()->invulnerable = true;
  return world;
}

void BM_LevelCamera(benchmark::State& state) {
  const bool camera = state.range(0) != 0;
  Registry registry;
  std::unique_ptr<World> world = level1(registry);
  if (!world) return state.SkipWithError("level 1 did not load");
  auto* orbit = world->findObjectOfType<OrbitCamera>();
  auto* rotation = world->findObjectOfType<fixedCameraRotation>();
  auto* fight = world->findObjectOfType<CombatCameraSwitch>();
  auto* shaker = world->findObjectOfType<CameraShaker>();
  if (!orbit || !rotation || !fight || !shaker) return state.SkipWithError("level 1 has no camera rig");
  orbit->avoidWalls = camera;
  fight->setEnabled(camera);
  if (camera) {
    fight->radius = 500.0f;  // every guard is close: the fight is on
    rotation->startSnappingFunc(1);
  }
  for (int i = 0; i < 30; ++i) world->step(kDt);
  const long before = bench::allocationCount();
  long frames = 0;
  for (auto _ : state) {
    // A long shake, renewed as it ends.
    if (camera && shaker->activeShakes == 0) shaker->shakeOnce(2.0f, 10.0f, 0.1f, 5.0f);
    world->step(kDt);
    ++frames;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames));
  if (world->time().timeScale != 1.0f) state.SkipWithError("the level stopped");
}
BENCHMARK(BM_LevelCamera)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("camera")
    ->Iterations(6000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sf

BENCHMARK_MAIN();
