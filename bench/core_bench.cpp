// Engine core costs: the frame loop, the scheduler and heap allocations in a
// steady-state frame (counted by replacing the global operator new).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/runner/registration.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/registration.h"
#include "platform/scene_manager.h"
#include "platform/signal.h"
#include "platform/world.h"
#include "support/alloc_counter.h"
#include "support/content_dir.h"

namespace sf {
namespace {

// The benchmarks run a World frame by frame at this fixed step, or make calls on a Prefs store,
// and report time or allocations per iteration. Those that need a world get it from Setup and fill
// it with Empty and Busy components or a scene file. Where start-up work would blur the result,
// extra steps run before the timed loop. Allocation figures are the difference of two counter
// readings divided by the frames between them.
constexpr float kDt = 1.0f / 60.0f;

// The body of update does nothing, so what is timed is the cost of reaching it.
class Empty : public Component {
 public:
  static void reflect(ClassBuilder<Empty>&) {}
  void update() override {}
};

// A component doing what game code does each frame: a frame routine, a
// timed routine, a repeating invoke, a one-shot chain, and an event and a
// signal heard by code listeners too large for std::function's inline buffer.
class Busy : public Component {
 public:
  int ticks = 0;
  int heard = 0;
  SceneEvent onTick;
  Signal<int> ticked;
  // The scheduler calls below find these methods by the strings given here, so a renamed op must
  // change in every invoke and invokeRepeating too.
  static void reflect(ClassBuilder<Busy>& c) { c.op("tick", &Busy::tick).op("chain", &Busy::chain); }
  void started() override {
    startRoutine(eachFrame());
    startRoutine(timed());
    invokeRepeating("tick", 0.1f, 0.25f);
    invoke("chain", 0.3f);
    int* count = &heard;
    const double weight = 1.0;
    // Three captures of eight bytes make 24 on a 64-bit build. The weight exists for its size: it
    // stays 1.0, so the sum depends on ticks alone.
    onTick.addListener(object(),
                       [this, count, weight](SceneObject*) { *count += weight > 0.0 && ticks > 0 ? 1 : 0; });
    ticked.connect(object(), [this, count, weight](int n) { *count += weight > 0.0 && ticks > 0 ? n : 0; });
  }
  // Moves x by one unit per simulated second. All Busy objects shift alike, so a grid of them
  // keeps its spacing.
  void update() override { transform().localPosition.x += world().time().deltaTime; }
  void tick() {
    // Counted before the listeners run, since both test ticks > 0 and would add nothing on the
    // first call otherwise.
    ++ticks;
    onTick.invoke(&object());
    ticked.emit(1);
  }
  // Each call queues the next one, so the chain keeps going with a single entry pending.
  void chain() { invoke("chain", 0.3f); }
  Routine eachFrame() {
    for (;;) co_await NextFrame{};
  }
  Routine timed() {
    // At 60 steps a second this wakes about every twelfth frame, unlike eachFrame, which resumes
    // on each one.
    for (;;) co_await Wait{0.2};
  }
};

using bench::contentDir;

// The world is built on a reference to the registry. Members are destroyed in reverse order, so
// registry must stay declared first to outlive it.
struct Setup {
  Registry registry;
  std::unique_ptr<World> world;
  // Scene files need the full set of components and the content directory; the plain form does
  // without both.
  explicit Setup(bool everything = false) {
    if (everything) {
      registerAll(registry);
    } else {
      registerPlatformComponents(registry);
    }
    registry.add<Empty>();
    registry.add<Busy>();
    WorldConfig config;
    if (everything) config.contentDir = contentDir();
    world = std::make_unique<World>(registry, config);
    world->log().setEcho(false);
  }
};

void BM_FrameLoopEmptyUpdate(benchmark::State& state) {
  Setup s;
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) s.world->createObject("o").addComponent<Empty>();
  // Runs the first frame of the new objects outside the timing.
  s.world->step(kDt);
  for (auto _ : state) s.world->step(kDt);
  // The rate is thousands of objects per second, inverted to seconds per thousand. With n = 10000,
  // 600 frames in 0.6 s give 6000 / 0.6 = 10000, shown as 100 microseconds.
  state.counters["per_1000_objects"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n / 1000.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoopEmptyUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Frames with 10 000 invokes pending far ahead: a frame must not pay for them.
void BM_SchedulerPendingIdle(benchmark::State& state) {
  Setup s;
  auto& c = s.world->createObject("o").addComponent<Busy>();
  // The earliest is due after a million seconds, some 60 million steps away, so none fires during
  // the run.
  for (int i = 0; i < 10000; ++i) c.invoke("tick", 1e6f + static_cast<float>(i));
  for (auto _ : state) s.world->step(kDt);
}
BENCHMARK(BM_SchedulerPendingIdle)->Unit(benchmark::kMicrosecond);

// 10 000 repeating invokes spread over a second: about 170 run each frame.
void BM_SchedulerPendingFiring(benchmark::State& state) {
  Setup s;
  auto& c = s.world->createObject("o").addComponent<Busy>();
  // First calls fall 0.1 ms apart from 0 to 0.9999 s and each repeats after 1 s, which keeps the
  // load even: 10000 / 60 is about 167 a frame.
  for (int i = 0; i < 10000; ++i) c.invokeRepeating("tick", static_cast<float>(i) * 1e-4f, 1.0f);
  for (auto _ : state) s.world->step(kDt);
  // The count includes the component's own repeating tick, four a second or about 0.07 a frame.
  state.counters["calls_per_frame"] =
      benchmark::Counter(static_cast<double>(c.ticks) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SchedulerPendingFiring)->Unit(benchmark::kMicrosecond);

// Adding 10 000 invokes and running them all.
void BM_SchedulerAddAndRun(benchmark::State& state) {
  Setup s;
  auto& c = s.world->createObject("o").addComponent<Busy>();
  // Room for twice the batch, set aside before timing.
  s.world->scheduler().reserve(20000);
  for (auto _ : state) {
    // Delays run from 0 to 6 ms, all shorter than the 16.7 ms step, so one step empties the batch.
    // The seven due times arrive interleaved, so the entries are not added in due order.
    for (int i = 0; i < 10000; ++i) c.invoke("tick", static_cast<float>(i % 7) * 1e-3f);
    s.world->step(kDt);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SchedulerAddAndRun)->Unit(benchmark::kMicrosecond);

// Heap allocations in a steady-state frame; the target is 0.
void countAllocations(benchmark::State& state, World& world) {
  // Two simulated seconds, well beyond the 0.1 to 0.3 s waits that Busy starts with.
  for (int i = 0; i < 120; ++i) world.step(kDt);  // past start-up and first waits
  long frames = 0;
  const long before = sf::bench::allocationCount();
  for (auto _ : state) {
    world.step(kDt);
    ++frames;
  }
  // The result is an average: one allocation every fourth frame shows as 0.25.
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(sf::bench::allocationCount() - before) / static_cast<double>(frames));
}

void BM_AllocationsCoreFrame(benchmark::State& state) {
  Setup s;
  for (int i = 0; i < 200; ++i) {
    // Parent and child are created dormant and woken once complete, so neither starts with
    // components still to be added.
    SceneObject& o = s.world->createDormant("busy", nullptr);
    o.addComponent<Busy>();
    // Twenty columns and ten rows, 3 units apart: i = 47 lands at x = 21, z = 6.
    o.transform().localPosition =
        Vec3{static_cast<float>(i % 20) * 3.0f, 0.0f, static_cast<float>(i / 20) * 3.0f};
    SceneObject& child = s.world->createDormant("child", &o);
    child.addComponent<Empty>();
    // Even indices become triggers and odd ones solids, 100 of each.
    child.addComponent<SphereCollider>().isTrigger = (i % 2) == 0;
    o.wake();
  }
  countAllocations(state, *s.world);
}
BENCHMARK(BM_AllocationsCoreFrame)->Unit(benchmark::kMicrosecond);

void BM_AllocationsScene(benchmark::State& state, const char* scene) {
  Setup s(true);
  // SkipWithError does not leave the function, hence the return before any frame is stepped.
  if (!s.world->scenes().loadSceneFile(bench::sceneFile(scene))) {
    state.SkipWithError("scene did not load");
    return;
  }
  countAllocations(state, *s.world);
  state.counters["components"] = static_cast<double>(s.world->liveComponentCount());
}
BENCHMARK_CAPTURE(BM_AllocationsScene, demo, "demo")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AllocationsScene, level1, "level1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AllocationsScene, survival, "survival")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AllocationsScene, arena, "arena")->Unit(benchmark::kMicrosecond);

// The arena with the player running in circles: locomotion, camera and
// sensors each frame.
void BM_AllocationsArenaRunning(benchmark::State& state) {
  Setup s(true);
  if (!s.world->scenes().loadSceneFile(bench::sceneFile("arena"))) {
    state.SkipWithError("scene did not load");
    return;
  }
  World& w = *s.world;
  long frame = 0;
  // Warm-up and timed frames share this lambda and its frame counter, so the turn continues
  // without a jump. The direction has length 1 and advances 0.02 rad a frame, a full circle in
  // about 314 frames.
  auto run = [&] {
    const float a = static_cast<float>(frame++) * 0.02f;
    w.input().move = Vec2{std::sin(a), std::cos(a)};
    w.step(kDt);
  };
  for (int i = 0; i < 120; ++i) run();
  const long before = sf::bench::allocationCount();
  long frames = 0;
  for (auto _ : state) {
    run();
    ++frames;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(sf::bench::allocationCount() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_AllocationsArenaRunning)->Unit(benchmark::kMicrosecond);

// One committed profile write (WAL, synchronous=NORMAL), and a cached read.
void BM_PrefsSetInt(benchmark::State& state) {
  Log log;
  log.setEcho(false);
  // The process id keeps benchmarks running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("sf-bench-prefs-" + std::to_string(getpid()));
  {
    // The inner block destroys the store before its directory is removed.
    Prefs prefs(log);
    prefs.open(dir);
    int i = 0;
    // The value changes every time, so no write repeats what is already stored.
    for (auto _ : state) prefs.setInt("soundVolume", ++i);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

// A purchase: three keys in one commit.
void BM_PrefsGameAction(benchmark::State& state) {
  Log log;
  log.setEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / ("sf-bench-action-" + std::to_string(getpid()));
  {
    Prefs prefs(log);
    prefs.open(dir);
    int i = 0;
    for (auto _ : state) {
      // The named variable lasts to the end of the loop body and so spans all three writes; an
      // unnamed temporary would be gone before the first.
      auto tx = prefs.transaction();
      prefs.setInt("player2Purchased", ++i);
      prefs.setInt("player2SwordBought0", i);
      prefs.addInt("cash", -1);
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsGameAction)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
  // The store is never opened on a directory here, so there is nothing to remove afterwards.
  Log log;
  Prefs prefs(log);
  prefs.setInt("player1SwordSelected", 3);
  // DoNotOptimize keeps the compiler from dropping a read whose result is unused.
  for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt("player1SwordSelected"));
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
}  // namespace sf

BENCHMARK_MAIN();
