// Content loading: the time per object stays flat as a scene grows up to the
// size cap (linear), teardown likewise, and hostile files are refused in
// about the time it takes to read them.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/runner/registration.h"
#include "platform/content_reader.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/content_dir.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

using bench::contentDir;

fs::path scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("sf-bench-content-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir / name;
}

// Objects with two components and a reference to the one before.
std::string sceneText(int objects) {
  std::string s = "objects:\n";
  for (int i = 0; i < objects; ++i) {
    s += "  - name: O";
    s += std::to_string(i);
    s += "\n    position: [";
    s += std::to_string(i % 100);
    s += ", 0, ";
    s += std::to_string(i / 100);
    s += "]\n    components:\n      - type: MeshRenderer\n        primitive: 0\n";
    s += "        color: [0.3, 0.5, 0.3, 1]\n      - type: AdService\n        autoFinish: false\n";
    s += "        panel: /O";
    s += std::to_string(i > 0 ? i - 1 : 0);
    s += "\n";
  }
  return s;
}

// Refusals are what is measured: nothing is printed.
void quiet() { spdlog::set_level(spdlog::level::off); }

struct Worlds {
  Registry registry;
  Worlds() {
    quiet();
    registerAll(registry);
  }
  std::unique_ptr<World> make() {
    WorldConfig config;
    config.contentDir = contentDir();
    auto w = std::make_unique<World>(registry, config);
    w->log().setEcho(false);
    return w;
  }
};

// Times the load of a generated scene, or leaving it.
void BM_Scene(benchmark::State& state, bool timeTeardown) {
  const int n = static_cast<int>(state.range(0));
  const fs::path file = scratch("scene" + std::to_string(n) + ".yaml");
  std::ofstream(file) << sceneText(n);
  Worlds worlds;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = worlds.make();
    if (!timeTeardown) state.ResumeTiming();
    const bool loaded = world->scenes().loadSceneFile(file);
    if (timeTeardown) {
      state.ResumeTiming();
    } else {
      state.PauseTiming();
    }
    world->clearScene();
    if (timeTeardown) state.PauseTiming();
    world.reset();
    state.ResumeTiming();
    if (!loaded) state.SkipWithError("scene did not load");
  }
  state.SetComplexityN(n);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}
// 16384 such objects are 3.5 MiB, just below the cap.
BENCHMARK_CAPTURE(BM_Scene, load, false)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, teardown, true)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Each scene of the build list, cold: a new world, so its templates,
// animator controllers and cutscenes are read afresh too.
void BM_BuildScene(benchmark::State& state, int index) {
  Worlds worlds;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = worlds.make();
    world->scenes().loadBuildList(contentDir());
    state.ResumeTiming();
    const bool loaded = world->scenes().loadScene(index) && world->scenes().lastErrorCount() == 0;
    state.PauseTiming();
    world->clearScene();
    world.reset();
    state.ResumeTiming();
    if (!loaded) state.SkipWithError("scene did not load cleanly");
  }
}
const bool kBuildScenesRegistered = [] {
  Worlds worlds;
  auto world = worlds.make();
  world->scenes().loadBuildList(contentDir());
  for (int i = 0; i < world->scenes().buildCount(); ++i) {
    benchmark::RegisterBenchmark(("BM_BuildScene/" + world->scenes().sceneName(i)).c_str(), BM_BuildScene, i)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// Nested aliases that would expand to ten million values.
std::string aliasBomb() {
  std::string s = "l0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int k = 1; k < 8; ++k) {
    s += "l";
    s += std::to_string(k);
    s += ": &l";
    s += std::to_string(k);
    s += " [";
    for (int i = 0; i < 10; ++i) {
      if (i) s += ", ";
      s += "*l";
      s += std::to_string(k - 1);
    }
    s += "]\n";
  }
  return s;
}

void BM_RefuseHostile(benchmark::State& state, std::string text) {
  const fs::path file = scratch("hostile" + std::to_string(text.size()) + ".yaml");
  std::ofstream(file, std::ios::binary) << text;
  quiet();
  Log log;
  for (auto _ : state) {
    ContentReader reader(log, "hostile.yaml");
    if (reader.parseFile(file)) state.SkipWithError("accepted");
  }
}
BENCHMARK_CAPTURE(BM_RefuseHostile, alias_bomb, aliasBomb())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefuseHostile, alias_cycle, std::string("objects: &a\n  - name: A\n    children: *a\n"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefuseHostile, nesting, "x: " + std::string(400, '[') + std::string(400, ']') + "\n")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefuseHostile, size_16MiB, std::string(16u << 20, '#'))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sf

BENCHMARK_MAIN();
