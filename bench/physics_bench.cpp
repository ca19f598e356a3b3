// Ray casts and trigger steps through our physics layer, next to the same
// work on a bare Bullet collision world.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/runner/registration.h"
#include "platform/packages/SimpleTargetSensor.h"
#include "platform/physics.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/alloc_counter.h"
#include "support/content_dir.h"

namespace sf {
namespace {

constexpr int kCharacters = 220;
constexpr int kSensors = 220;
constexpr float kSensorRadius = 8.0f;
constexpr int kCrates = 60;
constexpr float kArena = 120.0f;  // square side, metres
constexpr int kRays = 1000;
constexpr float kRayLength = 40.0f;

// The fixed seed gives each benchmark, which builds its own Layout, the same bodies and rays, so
// their times and hit counts can be compared. All draws come from one generator in turn, so a draw
// added or moved shifts those after it.
struct Layout {
  std::vector<Vec3> characters, crates;
  std::vector<Vec3> rayFrom, rayDir;
  explicit Layout(unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> xz(-kArena / 2, kArena / 2), unit(-1.0f, 1.0f);
    for (int i = 0; i < kCharacters; ++i) characters.push_back({xz(rng), 0.9f, xz(rng)});
    for (int i = 0; i < kCrates; ++i) crates.push_back({xz(rng), 1.0f, xz(rng)});
    for (int i = 0; i < kRays; ++i) {
      rayFrom.push_back({xz(rng), 1.2f, xz(rng)});
      // Y is drawn within 0.2 of zero to favour level rays. The small offset below keeps an exact
      // zero draw from being normalized into NaN.
      Vec3 d(unit(rng), unit(rng) * 0.2f, unit(rng));
      rayDir.push_back(glm::normalize(d + Vec3(1e-3f)));
    }
  }
};

// The scene through our layer: ground, crates, character capsules with a
// sensor sphere each as a child, tracking the other characters.
struct OurScene {
  Registry registry;
  std::unique_ptr<World> world;
  std::vector<SceneObject*> characters;
  explicit OurScene(const Layout& l, bool sensors) {
    registerAll(registry);
    world = std::make_unique<World>(registry, WorldConfig{});
    world->log().setEcho(false);
    SceneObject& ground = world->createObject("Ground");
    // The slab is 1 m thick, so a centre at -0.5 puts its top at y = 0. Crates 2 m high centred at
    // 1.0 and capsules 1.8 m high centred at 0.9 then stand exactly on it.
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.addComponent<BoxCollider>().size = {kArena + 20, 1, kArena + 20};
    for (const Vec3& p : l.crates) {
      SceneObject& o = world->createObject("Crate");
      o.transform().localPosition = p;
      o.addComponent<BoxCollider>().size = {2, 2, 2};
    }
    for (const Vec3& p : l.characters) {
      SceneObject& o = world->createObject("Character");
      o.transform().localPosition = p;
      o.setLayer(8);
      o.setTag("Enemy");
      auto& cap = o.addComponent<CapsuleCollider>();
      cap.radius = 0.4f;
      cap.height = 1.8f;
      characters.push_back(&o);
      if (!sensors) continue;
      SceneObject& s = world->createObject("Sensor", &o);
      auto& sphere = s.addComponent<SphereCollider>();
      sphere.isTrigger = true;
      sphere.radius = kSensorRadius;
      s.addComponent<SimpleTargetSensor>().tagsToDetect = {"Enemy"};
    }
    // A few seconds of steps, as in a running level.
    for (int i = 0; i < 100; ++i) world->physics().step();
  }
};

// The same solids on bare Bullet; sensors optionally inside its broadphase
// as plain objects, the way a naive port would keep them.
struct BareScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  // Bullet takes half extents: 70, 0.5, 70 is the same 140 by 1 by 140 slab as in OurScene, and a
  // crate's 1 is half its 2 m side.
  btBoxShape groundShape{btVector3((kArena + 20) / 2, 0.5f, (kArena + 20) / 2)};
  btBoxShape crateShape{btVector3(1, 1, 1)};
  // Bullet's capsule height runs between the centres of the end spheres: 1.0 + 2 * 0.4 = 1.8, the
  // full height OurScene gives its capsules.
  btCapsuleShape capsuleShape{0.4f, 1.0f};
  btSphereShape sensorShape{kSensorRadius};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btCollisionObject*> characters, sensors;

  // The object only points at its shape, so one shape serves all crates or characters. The list
  // owns the object, and the returned pointer stays valid as the list grows because only the
  // owning pointers move.
  btCollisionObject* add(btCollisionShape* shape, Vec3 p, int group, int mask) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->getWorldTransform().setIdentity();
    o->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    world.addCollisionObject(o.get(), group, mask);
    objects.push_back(std::move(o));
    return objects.back().get();
  }
  BareScene(const Layout& l, bool sensorsInside) {
    add(&groundShape, {0, -0.5f, 0}, 1, -1);
    for (const Vec3& p : l.crates) add(&crateShape, p, 1, -1);
    for (const Vec3& p : l.characters) characters.push_back(add(&capsuleShape, p, 1, -1));
    if (sensorsInside) {
      for (const Vec3& p : l.characters) {
        sensors.push_back(
            add(&sensorShape, p, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter));
      }
    }
    world.updateAabbs();
    world.performDiscreteCollisionDetection();
  }
};

// Each character walks a small circle; its sensor follows as a child.
Vec3 walk(const Vec3& home, int i, int frame) {
  // 0.05 rad a frame on a 3 m circle is about 0.15 m a frame and a lap in about 126 frames. Adding
  // i starts each character at its own angle, so they do not move in step.
  const float a = 0.05f * float(frame) + float(i);
  return home + Vec3(std::cos(a) * 3.0f, 0.0f, std::sin(a) * 3.0f);
}

void BM_RaysOurLayer(benchmark::State& state) {
  const Layout l;
  OurScene scene(l, true);
  Physics& physics = scene.world->physics();
  RaycastHit hit;
  long hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRays; ++i) hits += physics.raycast(l.rayFrom[i], l.rayDir[i], kRayLength, hit);
    benchmark::DoNotOptimize(hits);
  }
  // Each iteration casts kRays = 1000 rays, so hits per iteration are hits per thousand; the label
  // holds only for that count.
  state.counters["hits/1000"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaysOurLayer)->Unit(benchmark::kMicrosecond);

void BM_RaysOurLayerMasked(benchmark::State& state) {
  const Layout l;
  OurScene scene(l, true);
  Physics& physics = scene.world->physics();
  RaycastHit hit;
  long hits = 0;
  for (auto _ : state) {
    // OurScene puts its characters on layer 8, so this count is not comparable with the bare runs,
    // where ground and crates count too.
    for (int i = 0; i < kRays; ++i)
      hits += physics.raycast(l.rayFrom[i], l.rayDir[i], kRayLength, hit, layerBit(8));
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits/1000"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaysOurLayerMasked)->Unit(benchmark::kMicrosecond);

// Both callers should report the same hits, since the filter drops the sensors; the difference in
// time is the cost of having them in the broadphase.
void raysBare(benchmark::State& state, bool sensorsInside) {
  const Layout l;
  BareScene scene(l, sensorsInside);
  long hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRays; ++i) {
      const Vec3 to = l.rayFrom[i] + l.rayDir[i] * kRayLength;
      const btVector3 a(l.rayFrom[i].x, l.rayFrom[i].y, l.rayFrom[i].z), b(to.x, to.y, to.z);
      // A new callback for each ray: it holds the closest hit fraction so far, and a reused one
      // would cut the next ray short.
      btCollisionWorld::ClosestRayResultCallback cb(a, b);
      cb.m_collisionFilterMask = btBroadphaseProxy::DefaultFilter;  // solids only
      scene.world.rayTest(a, b, cb);
      hits += cb.hasHit();
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits/1000"] = double(hits) / double(state.iterations());
}
void BM_RaysBareBullet(benchmark::State& state) { raysBare(state, false); }
BENCHMARK(BM_RaysBareBullet)->Unit(benchmark::kMicrosecond);
void BM_RaysBareBulletSensorsInside(benchmark::State& state) { raysBare(state, true); }
BENCHMARK(BM_RaysBareBulletSensorsInside)->Unit(benchmark::kMicrosecond);

// One fixed step: 220 characters moved, then the physics step (sync, 220
// sensor queries, exact tests, enter/stay/exit on the components).
void BM_StepCharactersAndSensors(benchmark::State& state) {
  const Layout l;
  OurScene scene(l, true);
  Physics& physics = scene.world->physics();
  int frame = 0;
  auto move = [&] {
    ++frame;
    for (int i = 0; i < kCharacters; ++i) {
      scene.characters[std::size_t(i)]->transform().localPosition =
          walk(l.characters[std::size_t(i)], i, frame);
    }
  };
  for (int i = 0; i < 200; ++i) {  // warm up to a steady state
    move();
    physics.step();
  }
  // Read after the warm-up, so allocations made there are left out. Nothing here calls
  // countBulletAllocations(), so the count covers operator new and not what Bullet takes through
  // its own allocator.
  const long before = sf::bench::allocationCount();
  for (auto _ : state) {
    move();
    physics.step();
  }
  state.counters["allocs/step"] = double(sf::bench::allocationCount() - before) / double(state.iterations());
  state.counters["pairs"] = physics.triggerPairCount();
}
BENCHMARK(BM_StepCharactersAndSensors)->Unit(benchmark::kMicrosecond);

// The same motion on bare Bullet with the sensors in the broadphase: AABB
// updates plus Bullet's own pair upkeep and narrow phase.
void BM_StepBareBulletSensorsInside(benchmark::State& state) {
  const Layout l;
  BareScene scene(l, true);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kCharacters; ++i) {
      const Vec3 p = walk(l.characters[std::size_t(i)], i, frame);
      const btVector3 o(p.x, p.y, p.z);
      scene.characters[std::size_t(i)]->getWorldTransform().setOrigin(o);
      // No parent carries the sensor here, so it is moved by hand. One index fits both lists
      // because they were filled in the order of l.characters; without sensorsInside this list
      // would be empty.
      scene.sensors[std::size_t(i)]->getWorldTransform().setOrigin(o);
    }
    scene.world.updateAabbs();
    scene.world.performDiscreteCollisionDetection();
  }
  // These are overlaps of bounding boxes, sensors with ground, crates and each other included, so
  // the number is not the same measure as triggerPairCount() above.
  state.counters["pairs"] = scene.world.getPairCache()->getNumOverlappingPairs();
}
BENCHMARK(BM_StepBareBulletSensorsInside)->Unit(benchmark::kMicrosecond);

// A scene of N colliders loaded from its file and stepped once (the first
// step finds their pairs): 1 m boxes on a grid 3 m apart, or all of them
// stacked at one spot (Bullet's tree degenerates to a list there); `full`
// writes every field out, 24 000 of them filling a file near the 4 MiB cap.
// Creation should grow with N, not with its square.
std::string colliderScene(int n, bool stacked, bool full) {
  std::string s = "objects:\n";
  const int side = static_cast<int>(std::ceil(std::sqrt(n)));
  char name[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "Collider%06d", i);
    s += std::string("- name: ") + name + "\n";
    const std::string x = stacked ? "0" : std::to_string(3 * (i % side)),
                      z = stacked ? "0" : std::to_string(3 * (i / side));
    if (full) {
      s += "  position: [" + x + ", 0, " + z + "]\n  rotation: [0, 0, 0]\n";
      s += "  components:\n  - type: BoxCollider\n    size: [1, 1, 1]\n    center: [0, 0, 0]\n    isTrigger: "
           "false\n";
    } else {
      if (!stacked) s += "  position: [" + x + ",0," + z + "]\n";
      s += "  components: [{type: BoxCollider}]\n";
    }
  }
  return s;
}

void BM_LoadColliders(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool stacked = state.range(1) != 0, full = state.range(2) != 0;
  const auto file = std::filesystem::temp_directory_path() /
                    ("sf-bench-colliders-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".yaml");
  std::ofstream(file) << colliderScene(n, stacked, full);
  Registry registry;
  registerAll(registry);
  for (auto _ : state) {
    state.PauseTiming();
    WorldConfig config;
    config.contentDir = bench::contentDir();
    auto world = std::make_unique<World>(registry, config);
    world->log().setEcho(false);
    state.ResumeTiming();
    const bool loaded = world->scenes().loadSceneFile(file) && world->scenes().lastErrorCount() == 0;
    world->physics().step();
    state.PauseTiming();
    if (!loaded) {
      state.SkipWithError("scene did not load");
      break;
    }
    state.counters["pairs"] = world->physics().triggerPairCount();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["mib"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
  std::filesystem::remove(file);
  state.SetComplexityN(n);
}
BENCHMARK(BM_LoadColliders)
    ->ArgNames({"n", "stacked", "full"})
    ->ArgsProduct({{10000, 20000, 40000}, {0, 1}, {0}})
    ->Args({24000, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sf

BENCHMARK_MAIN();
