// Marker hit detection at scale: 20 weapons of 8 markers each spin through a
// yard of 200 shielded bodies from the game's own template (six limb hitboxes
// and a shield each), blocking, cutting and forgetting their targets every
// 0.25 s. Each iteration is one frame: the 20 managers' sweeps (timed, with
// their allocations), then the rest of the world's frame (the bodies' limbs
// and shields, the physics step), and beside them the same marker rays on a
// bare Bullet collision world holding the same shapes.
//
//   build/bench/bench/marker_bench
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/runner/registration.h"
#include "combat/Tarn_Marker.h"
#include "combat/Tarn_Marker_Manager.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/alloc_counter.h"
#include "support/content_dir.h"

namespace sf {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kBodies = 200;
constexpr int kColumns = 20;
constexpr float kSpacing = 2.0f;
constexpr int kWeapons = 20;
constexpr int kMarkers = 8;

using bench::contentDir;

// Sounds go nowhere and are not recorded: the recorder is a test aid.
class QuietAudio final : public AudioDevice {
 public:
  Voice play(std::string_view, float, bool) override { return 1; }
  void stop(Voice) override {}
  bool isPlaying(Voice) const override { return false; }
  void setMasterVolume(float) override {}
};

// Built by appending: GCC 12 warns falsely on "text" + std::to_string().
std::string named(const char* prefix, int i) {
  std::string s(prefix);
  s += std::to_string(i);
  return s;
}

std::string v3(Vec3 v) {
  char b[96];
  std::snprintf(b, sizeof b, "[%.3f, %.3f, %.3f]", v.x, v.y, v.z);
  return b;
}

// The yard: bodies on a grid facing every way, a weapon pivot in the middle
// of every tenth cell.
std::string sceneText(std::vector<Vec3>& pivots) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> yaw(0.0f, 360.0f);
  std::string s = "objects:\n";
  for (int i = 0; i < kBodies; ++i) {
    const Vec3 p{static_cast<float>(i % kColumns) * kSpacing, 0.0f,
                 static_cast<float>(i / kColumns) * kSpacing};
    s += "  - template: shielded_body\n    name: ";
    s += named("Body", i);
    s += "\n    position: ";
    s += v3(p);
    s += "\n    rotation: [0, ";
    s += std::to_string(yaw(rng));
    s += ", 0]\n    overrides:\n      \".\":\n        Tarn_Main_Health: {_health: 1000000000, Blood: null}\n";
  }
  for (int w = 0; w < kWeapons; ++w) {
    const int cell = w * (kBodies / kWeapons) + (w / 2) % 5;
    pivots.push_back({(static_cast<float>(cell % kColumns) + 0.5f) * kSpacing, 1.1f,
                      (static_cast<float>(cell / kColumns) + 0.5f) * kSpacing});
    s += "  - name: ";
    s += named("Pivot", w);
    s += "\n    position: ";
    s += v3(pivots.back());
    s += "\n";
  }
  return s;
}

// The same solids on bare Bullet, in the same poses.
struct BareYard {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  long hits = 0;

  explicit BareYard(World& ours) {
    std::vector<Collider*> colliders;
    ours.findObjectsOfType(colliders);
    for (Collider* c : colliders) {
      if (c->isTrigger) continue;
      const Transform& t = c->transform();
      const Vec3 scale = t.lossyScale();
      if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        const Vec3 h = glm::abs(box->size * scale) * 0.5f;
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
      } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
        shapes.push_back(
            std::make_unique<btSphereShape>(sphere->radius * std::max({scale.x, scale.y, scale.z})));
      } else {
        continue;
      }
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      const Vec3 p = t.transformPoint(c->center);
      const Quat q = t.rotation();
      o->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
      o->getWorldTransform().setRotation(btQuaternion(q.x, q.y, q.z, q.w));
      world.addCollisionObject(o.get());
      objects.push_back(std::move(o));
    }
    world.updateAabbs();
  }

  void cast(const std::vector<Vec3>& from, const std::vector<Vec3>& to) {
    for (std::size_t i = 0; i < from.size(); ++i) {
      const btVector3 a(from[i].x, from[i].y, from[i].z), b(to[i].x, to[i].y, to[i].z);
      if ((b - a).length2() <= 1e-12f) continue;  // as ours: a still marker casts nothing
      btCollisionWorld::ClosestRayResultCallback cb(a, b);
      world.rayTest(a, b, cb);
      hits += cb.hasHit();
    }
  }
};

struct Yard {
  Registry registry;
  std::unique_ptr<World> world;
  std::vector<SceneObject*> pivots;
  std::vector<Tarn_Marker_Manager*> managers;
  std::vector<Tarn_Marker*> markers;
  std::vector<Vec3> from, to;
  std::unique_ptr<BareYard> bare;
  int frame = 0;
  long hits = 0;  // our casts that hit something

  Yard() {
    registerAll(registry);
    WorldConfig config;
    config.contentDir = contentDir();
    world = std::make_unique<World>(registry, config);
    world->log().setEcho(false);
    world->setAudio(std::make_unique<QuietAudio>());
    std::vector<Vec3> at;
    const auto file = std::filesystem::temp_directory_path() /
                      (named("sf-marker-yard-", static_cast<int>(getpid())) + ".yaml");
    std::ofstream(file) << sceneText(at);
    const bool ok = world->scenes().loadSceneFile(file);
    std::filesystem::remove(file);
    if (!ok || world->scenes().lastErrorCount() != 0) {
      std::fprintf(stderr, "marker yard did not load cleanly\n");
      std::abort();
    }
    for (int w = 0; w < kWeapons; ++w) {
      SceneObject* pivot = world->find(named("/Pivot", w));
      pivots.push_back(pivot);
      SceneObject& blade = world->createObject("Blade", pivot);
      auto& m = blade.addComponent<Tarn_Marker_Manager>();
      m._targetTag = "Body";
      m._advShieldDetectionOrigin = pivot;
      m.ContinuousDamage = true;
      m.ContinuousDamageInterval = 0.25f;
      m.SoundSource = &blade.addComponent<AudioSource>();
      m._numberOfTargetHitSounds = m._numberOfShieldHitSounds = m._numberOfWallHitSounds = 1;
      m.TargetHitSound1 = "flesh_hit";
      m.ShieldHitSound1 = "shield_clash";
      m.WallHitSound1 = "wall_hit";
      // The bench runs the sweep itself, so the world leaves the manager be.
      m.DisableMarkersOnObjectDisable = false;
      for (int k = 0; k < kMarkers; ++k) {
        SceneObject& mk = world->createObject(named("M", k), &blade);
        mk.transform().localPosition = {0.0f, 0.0f, 0.4f + 0.17f * static_cast<float>(k)};
        auto& marker = mk.addComponent<Tarn_Marker>();
        marker._layers = static_cast<int>(layerBit(8));
        markers.push_back(&marker);
      }
      managers.push_back(&m);
    }
    world->step(kDt);  // the managers start and enable their markers
    for (Tarn_Marker_Manager* m : managers) m->setEnabled(false);
    from.resize(markers.size());
    to.resize(markers.size());
    bare = std::make_unique<BareYard>(*world);
  }

  // Each blade turns a fast swing's step and rocks up and down.
  void turn() {
    ++frame;
    for (std::size_t w = 0; w < pivots.size(); ++w) {
      const float t = static_cast<float>(frame) + 7.0f * static_cast<float>(w);
      pivots[w]->transform().localRotation = quatFromEuler({12.0f * std::sin(0.05f * t), 11.0f * t, 0.0f});
    }
  }

  void step(double& sweep, double& rest, double& bullet, long& sweepAllocs, long& restAllocs) {
    turn();
    for (std::size_t i = 0; i < markers.size(); ++i) from[i] = markers[i]->_tempPos;
    const long a0 = sf::bench::allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (Tarn_Marker_Manager* m : managers) m->update();
    const auto t1 = std::chrono::steady_clock::now();
    const long a1 = sf::bench::allocationCount();
    world->step(kDt);
    const auto t2 = std::chrono::steady_clock::now();
    restAllocs += sf::bench::allocationCount() - a1;
    sweepAllocs += a1 - a0;
    for (std::size_t i = 0; i < markers.size(); ++i) {
      to[i] = markers[i]->_tempPos;
      hits += markers[i]->_target ? 1 : 0;
    }
    const auto t3 = std::chrono::steady_clock::now();
    bare->cast(from, to);
    const auto t4 = std::chrono::steady_clock::now();
    sweep = std::chrono::duration<double>(t1 - t0).count();
    rest = std::chrono::duration<double>(t2 - t1).count();
    bullet = std::chrono::duration<double>(t4 - t3).count();
  }
};

void BM_MarkerYard(benchmark::State& state) {
  sf::bench::countBulletAllocations();
  static std::unique_ptr<Yard> yard;
  if (!yard) {
    yard = std::make_unique<Yard>();
    double a, b, c;
    long x = 0, y = 0;
    for (int i = 0; i < 120; ++i) yard->step(a, b, c, x, y);  // lists and Bullet's stacks reach their size
  }
  double sweepTotal = 0.0, restTotal = 0.0, bulletTotal = 0.0;
  long sweepAllocs = 0, restAllocs = 0, frames = 0;
  const long oursBefore = yard->hits, bareBefore = yard->bare->hits;
  for (auto _ : state) {
    double sweep = 0.0, rest = 0.0, bullet = 0.0;
    yard->step(sweep, rest, bullet, sweepAllocs, restAllocs);
    state.SetIterationTime(sweep);
    sweepTotal += sweep;
    restTotal += rest;
    bulletTotal += bullet;
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["sweep_ms"] = 1e3 * sweepTotal / n;
  state.counters["world_ms"] = 1e3 * restTotal / n;
  state.counters["bullet_ms"] = 1e3 * bulletTotal / n;
  state.counters["ratio"] = sweepTotal / bulletTotal;
  state.counters["sweep_allocs"] = static_cast<double>(sweepAllocs) / n;
  state.counters["world_allocs"] = static_cast<double>(restAllocs) / n;
  // The same rays on the same shapes: both should hit as often.
  state.counters["hits"] = static_cast<double>(yard->hits - oursBefore) / n;
  state.counters["bullet_hits"] = static_cast<double>(yard->bare->hits - bareBefore) / n;
}
BENCHMARK(BM_MarkerYard)
    ->Iterations(600)
    ->Repetitions(5)
    ->UseManualTime()
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sf

BENCHMARK_MAIN();
