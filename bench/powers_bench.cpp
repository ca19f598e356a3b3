// The survival level in play: the wave woken and fighting the player, with
// and without a slow-down of time. Frame time and heap allocations per
// frame (target 0), and the trigger pairs started at the end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/runner/registration.h"
#include "platform/packages/Character.h"
#include "platform/physics.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "powers/TimeControlSO.h"
#include "support/alloc_counter.h"
#include "support/content_dir.h"

namespace sf {
namespace {

constexpr float kDt = 1.0f / 60.0f;

using bench::contentDir;

struct Level {
  Registry registry;
  std::unique_ptr<World> world;
  explicit Level(int buildIndex) {
    registerAll(registry);
    WorldConfig config;
    config.contentDir = contentDir();
    world = std::make_unique<World>(registry, config);
    world->log().setEcho(false);
    if (!world->scenes().loadBuildList(config.contentDir) || !world->scenes().loadScene(buildIndex))
      world.reset();
  }
  // The player stands and takes no harm, so the run never ends.
  void invulnerable() {
    for (const char* p : {"/Player1", "/Player2"}) {
      if (SceneObject* o = world->find(p)) o->getComponent<Character>()->invulnerable = true;
    }
  }
  void seconds(double s) {
    const double end = world->time().time + s;
    while (world->time().time < end) world->step(kDt);
  }
};

void measure(benchmark::State& state, World& world) {
  const long before = sf::bench::allocationCount();
  long frames = 0;
  for (auto _ : state) {
    world.step(kDt);
    ++frames;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(sf::bench::allocationCount() - before) / static_cast<double>(frames));
  state.counters["components"] = static_cast<double>(world.liveComponentCount());
  state.counters["trigger_pairs"] = static_cast<double>(world.physics().triggerPairCount());
}

// The wave has found the player and fights around it.
void BM_SurvivalWave(benchmark::State& state) {
  Level l(12);
  if (!l.world) return state.SkipWithError("survival did not load");
  l.invulnerable();
  l.seconds(20.0);
  measure(state, *l.world);
}
BENCHMARK(BM_SurvivalWave)->Unit(benchmark::kMicrosecond);

// The same with time slowed to 0.2 for the whole measurement.
void BM_SurvivalWaveSlowed(benchmark::State& state) {
  Level l(12);
  if (!l.world) return state.SkipWithError("survival did not load");
  l.invulnerable();
  l.seconds(20.0);
  TimeControlSO& own = l.world->createObject("LongSlowDown").addComponent<TimeControlSO>();
  own._TimeDelay = 1e6f;
  own.Trigger();
  l.world->step(kDt);
  measure(state, *l.world);
}
BENCHMARK(BM_SurvivalWaveSlowed)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sf

BENCHMARK_MAIN();
