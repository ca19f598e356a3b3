// A crowd arena built from the game's templates and scene format: enemies
// from enemy_melee patrolling their own routes (or hunting each other), a
// few swinging weapons casting swept rays, static boxes on a ground. Each
// frame is one World::step, and beside it, in the same iteration, the same
// queries on a bare Bullet collision world in its best layout (sensors out of
// the broadphase, an AABB test plus an exact test for the wanted colliders,
// one sweep and one ground ray per moving character, the weapons' rays).
//
//   build/bench/bench/arena_bench --benchmark_filter=Arena/220
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/packages/AICharacter.h"
#include "platform/packages/CharacterMotor.h"
#include "platform/packages/WaypointArea.h"
#include "platform/physics.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/alloc_counter.h"
#include "support/content_dir.h"

namespace sf {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSensorRadius = 8.0f;  // enemy_melee's sensor
constexpr float kCapsuleRadius = 0.4f;
constexpr float kCapsuleHeight = 1.8f;
constexpr int kBladeRays = 8;
constexpr float kBladeRayLength = 1.2f;

using bench::contentDir;

struct Ray {
  Vec3 from, to;
};
// The rays the weapons cast this frame, replayed on bare Bullet, and how many hit.
std::vector<Ray> gFrameRays;
long gRayHits = 0;

// A weapon swinging around its holder: each frame it turns and casts one ray
// per marker along the path its markers sweep.
class SwingBlade final : public Component {
 public:
  Ref<SceneObject> holder;
  float turn = 0.2f;  // radians per frame
  float phase = 0.0f;
  int hits = 0;

  void update() override {
    const Vec3 c =
        (holder ? holder->transform().position() : transform().position()) + Vec3(0.0f, 1.1f, 0.0f);
    phase += turn;
    const Vec3 out(std::cos(phase), 0.0f, std::sin(phase));
    const Vec3 along(-out.z, 0.0f, out.x);
    RaycastHit hit;
    for (int k = 0; k < kBladeRays; ++k) {
      const Vec3 p = c + out * (0.3f + 0.1f * static_cast<float>(k));
      const bool got = world().physics().raycast(p, along, kBladeRayLength, hit);
      hits += got;
      gRayHits += got;
      gFrameRays.push_back({p, p + along * kBladeRayLength});
    }
  }
  static void reflect(ClassBuilder<SwingBlade>& c) {
    c.field("holder", &SwingBlade::holder)
        .field("turn", &SwingBlade::turn)
        .field("phase", &SwingBlade::phase);
  }
};

struct ArenaShape {
  int characters;
  float side;  // metres; the density of the 220 arena in 60 x 60 m
  bool hunt;   // enemies detect each other (and cannot die) instead of the absent player
  int boxes() const { return static_cast<int>(std::lround(40.0 * side * side / 3600.0)); }
  int weapons() const { return std::max(1, characters / 11); }
};

struct Placed {
  std::vector<Vec3> characters, boxes;
  std::vector<float> routeYaw;
};

// Boxes scattered at random; each enemy on a route of its own (8 m, any
// heading) that keeps clear of them, as a level's patrols would.
Placed place(const ArenaShape& shape) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> xz(-shape.side / 2, shape.side / 2), yaw(0.0f, 360.0f);
  Placed p;
  constexpr float kBucket = 4.0f;
  const int n = static_cast<int>(std::ceil(shape.side / kBucket)) + 2;
  std::vector<std::vector<Vec3>> buckets(static_cast<std::size_t>(n * n));
  auto bucket = [&](float x, float z) -> std::vector<Vec3>& {
    const int bx = std::clamp(static_cast<int>((x + shape.side / 2) / kBucket) + 1, 0, n - 1);
    const int bz = std::clamp(static_cast<int>((z + shape.side / 2) / kBucket) + 1, 0, n - 1);
    return buckets[static_cast<std::size_t>(bz * n + bx)];
  };
  for (int i = 0; i < shape.boxes(); ++i) {
    p.boxes.push_back({xz(rng), 1.0f, xz(rng)});
    bucket(p.boxes.back().x, p.boxes.back().z).push_back(p.boxes.back());
  }
  // A 2 m box, a 0.4 m capsule and a little room.
  auto clear = [&](Vec3 c) {
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dz = -1; dz <= 1; ++dz) {
        for (const Vec3& b : bucket(c.x + dx * kBucket, c.z + dz * kBucket)) {
          if (std::fabs(b.x - c.x) < 1.6f && std::fabs(b.z - c.z) < 1.6f) return false;
        }
      }
    }
    return true;
  };
  while (static_cast<int>(p.characters.size()) < shape.characters) {
    const Vec3 c{xz(rng), 0.0f, xz(rng)};
    for (int attempt = 0; attempt < 8; ++attempt) {
      const float heading = yaw(rng);
      const Vec3 dir(std::cos(glm::radians(heading)), 0.0f, -std::sin(glm::radians(heading)));
      bool ok = true;
      for (float t = -4.0f; t <= 4.0f && ok; t += 0.5f) ok = clear(c + dir * t);
      if (!ok) continue;
      p.characters.push_back(c);
      p.routeYaw.push_back(heading);
      break;
    }
  }
  return p;
}

std::string v3(Vec3 v) {
  char b[96];
  std::snprintf(b, sizeof b, "[%.3f, %.3f, %.3f]", v.x, v.y, v.z);
  return b;
}

// The arena in the game's scene format: a scene with the ground and the
// boxes, then files of up to 2000 enemies with their routes and one of the
// weapons, added to it (a content file holds at most 50 000 objects).
std::vector<std::string> sceneFiles(const ArenaShape& shape, const Placed& p) {
  std::vector<std::string> files(1, "objects:\n");
  std::string* s = &files.back();
  *s += "  - name: Ground\n    position: [0, -0.5, 0]\n    scale: " +
        v3({shape.side + 20, 1, shape.side + 20}) + "\n    components:\n      - type: BoxCollider\n";
  for (std::size_t i = 0; i < p.boxes.size(); ++i) {
    *s += "  - name: Box" + std::to_string(i) + "\n    position: " + v3(p.boxes[i]) +
          "\n    scale: [2, 2, 2]\n    components:\n      - type: BoxCollider\n";
  }
  constexpr std::size_t kPerFile = 2000;
  for (std::size_t i = 0; i < p.characters.size(); ++i) {
    if (i % kPerFile == 0) s = &files.emplace_back("objects:\n");
    const std::string n = std::to_string(i);
    *s += "  - template: waypoints\n    name: Route" + n + "\n    position: " + v3(p.characters[i]) +
          "\n    rotation: " + v3({0, p.routeYaw[i], 0}) + "\n";
    *s += "  - template: enemy_melee\n    name: Enemy" + n + "\n    position: " + v3(p.characters[i]) +
          "\n    overrides:\n      \".\":\n        AICharacter: {waypointArea: \"/Route" + n + "\"";
    *s += shape.hunt ? ", tagsToDetect: [\"Enemy\"]}\n        Character: {invulnerable: true}\n" : "}\n";
  }
  s = &files.emplace_back("objects:\n");
  for (int i = 0; i < shape.weapons(); ++i) {
    const int holder = i * shape.characters / shape.weapons();
    *s += "  - name: Blade" + std::to_string(i) +
          "\n    components:\n      - type: SwingBlade\n        holder: \"/Enemy" + std::to_string(holder) +
          "\"\n        phase: " + std::to_string(0.7 * i) + "\n";
  }
  return files;
}

// The same collision scene on bare Bullet, doing the least the same work
// needs: the characters' capsules and the boxes in one broadphase with its
// best settings (no pair cache, deferred collide, the tree optimised after
// the load and a share of the moving ones' tree each fixed step), and per character that moved one sweep of
// the motor's own capsule (lifted by its step height) and one ground probe the way the motor takes it (a box
// test for what lies under the foot, then the exact top of each); then the weapons' rays; then, only where a
// sensor can fire (the hunt), per sensor and fixed step a box test and an exact sphere test of the capsules
// in it.
struct BareArena {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btNullPairCache noPairs;  // queries only: the broadphase keeps no pairs
  btDbvtBroadphase broadphase{&noPairs};
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btBoxShape groundShape;
  btBoxShape boxShape{btVector3(1, 1, 1)};
  btCapsuleShape capsuleShape{kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius};
  // The motor sweeps its capsule with the bottom at the step height.
  const CharacterMotor motor;
  const float sweepHeight = std::max(motor.height - motor.stepHeight, 2.0f * motor.radius);
  const float sweepLift = motor.stepHeight + sweepHeight / 2;
  btCapsuleShape sweepShape{motor.radius, sweepHeight - 2 * motor.radius};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btCollisionObject*> capsules;  // index = character
  std::vector<Vec3> at;                      // each character's root position
  bool sensorsFire;
  std::vector<int> candidates;
  long overlaps = 0, sweepHits = 0, groundHits = 0, rayHits = 0;

  BareArena(const ArenaShape& shape, const Placed& p)
      : groundShape(btVector3((shape.side + 20) / 2, 0.5f, (shape.side + 20) / 2)), sensorsFire(shape.hunt) {
    add(&groundShape, {0, -0.5f, 0}, kGround);
    for (const Vec3& b : p.boxes) add(&boxShape, b, kBox);
    for (std::size_t i = 0; i < p.characters.size(); ++i) {
      capsules.push_back(
          add(&capsuleShape, p.characters[i] + Vec3(0, kCapsuleHeight / 2, 0), static_cast<int>(i)));
      at.push_back(p.characters[i]);
    }
    broadphase.m_deferedcollide = true;
    world.updateAabbs();
    broadphase.optimize();
    candidates.reserve(256);
  }
  static constexpr int kGround = -1, kBox = -2;  // user index of the static ones
  btCollisionObject* add(btCollisionShape* shape, Vec3 pos, int index) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->getWorldTransform().setIdentity();
    o->getWorldTransform().setOrigin(btVector3(pos.x, pos.y, pos.z));
    o->setUserIndex(index);
    world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    objects.push_back(std::move(o));
    return objects.back().get();
  }

  struct Gather final : btBroadphaseAabbCallback {
    std::vector<int>* out;
    bool process(const btBroadphaseProxy* proxy) override {
      out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
      return true;
    }
  };
  void gather(Vec3 lo, Vec3 hi) {
    candidates.clear();
    Gather g;
    g.out = &candidates;
    broadphase.aabbTest(btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z), g);
  }
  // The closest hit of a sweep, past the character's own capsule.
  struct NotSelf final : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    NotSelf(const btCollisionObject* s, const btVector3& a, const btVector3& b)
        : ClosestConvexResultCallback(a, b), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return proxy->m_clientObject != self && ClosestConvexResultCallback::needsCollision(proxy);
    }
  };

  // The highest top under `foot` within the probe, past character `self`:
  // the ground's and the boxes' faces, the capsules' caps.
  bool probe(int self, Vec3 foot) {
    const float above = motor.stepHeight + 0.05f, below = motor.groundSnap;
    gather(foot - Vec3(1e-4f, below, 1e-4f), foot + Vec3(1e-4f, above, 1e-4f));
    bool found = false;
    for (const int k : candidates) {
      if (k == self) continue;
      float top;
      if (k == kGround) {
        top = 0.0f;
      } else if (k == kBox) {
        top = 2.0f;  // a box's box test is its shape
      } else {
        const Vec3 base = at[static_cast<std::size_t>(k)];
        const float dx = foot.x - base.x, dz = foot.z - base.z, r2 = kCapsuleRadius * kCapsuleRadius;
        if (dx * dx + dz * dz > r2) continue;
        top = base.y + kCapsuleHeight - kCapsuleRadius + std::sqrt(r2 - dx * dx - dz * dz);
      }
      found |= top <= foot.y + above && top >= foot.y - below;
    }
    return found;
  }

  // One frame: the moved characters' shapes and motion queries, the
  // weapons' rays, and the sensor pass once per fixed step of the frame.
  void frame(const std::vector<Vec3>& now, int fixedSteps) {
    for (std::size_t i = 0; i < capsules.size(); ++i) {
      const Vec3 from = at[i], to = now[i];
      if (from == to) continue;
      at[i] = to;
      btCollisionObject* o = capsules[i];
      const btVector3 c0(from.x, from.y + sweepLift, from.z), c1(to.x, from.y + sweepLift, to.z);
      btTransform a, b;
      a.setIdentity();
      b.setIdentity();
      a.setOrigin(c0);
      b.setOrigin(c1);
      NotSelf sweep(o, c0, c1);
      world.convexSweepTest(&sweepShape, a, b, sweep);
      sweepHits += sweep.hasHit();
      groundHits += probe(static_cast<int>(i), to);
      o->getWorldTransform().setOrigin(btVector3(to.x, to.y + kCapsuleHeight / 2, to.z));
      world.updateSingleAabb(o);
    }
    for (const Ray& r : gFrameRays) {
      const btVector3 a(r.from.x, r.from.y, r.from.z), b(r.to.x, r.to.y, r.to.z);
      btCollisionWorld::ClosestRayResultCallback cb(a, b);
      world.rayTest(a, b, cb);
      rayHits += cb.hasHit();
    }
    // The tree of the moving ones kept in shape, a share per fixed step (of
    // the settings tried, the cheapest frames at 2200 and 22 000).
    for (int s = 0; s < fixedSteps; ++s) {
      btDbvt& tree = broadphase.m_sets[0];
      if (tree.m_root) tree.optimizeIncremental(1 + tree.m_leaves * 5 / 100);
    }
    if (!sensorsFire) return;
    for (int s = 0; s < fixedSteps; ++s) sensorPass();
  }

  void sensorPass() {
    const float reach = kSensorRadius + kCapsuleRadius;
    for (std::size_t i = 0; i < capsules.size(); ++i) {
      const Vec3 c = at[i] + Vec3(0, 1, 0);
      gather(c - Vec3(kSensorRadius), c + Vec3(kSensorRadius));
      for (const int k : candidates) {
        if (k < 0 || k == static_cast<int>(i)) continue;
        // Sphere against the capsule's segment.
        const Vec3 base = at[static_cast<std::size_t>(k)];
        const float lo = base.y + kCapsuleRadius, hi = base.y + kCapsuleHeight - kCapsuleRadius;
        const Vec3 q(base.x, std::clamp(c.y, lo, hi), base.z);
        const Vec3 d = c - q;
        overlaps += glm::dot(d, d) <= reach * reach;
      }
    }
  }
};

struct Arena {
  ArenaShape shape;
  Placed placed;
  Registry registry;
  std::unique_ptr<World> world;
  std::unique_ptr<BareArena> bare;
  std::vector<SceneObject*> enemies;
  std::vector<Vec3> now;
  double loadSeconds = 0.0;
  long heapAfterLoad = 0, peakDuringLoad = 0;

  explicit Arena(const ArenaShape& s) : shape(s), placed(place(s)) {
    registerAll(registry);
    registry.add<SwingBlade>();
    WorldConfig config;
    config.contentDir = contentDir();
    world = std::make_unique<World>(registry, config);
    world->log().setEcho(false);
    std::vector<std::filesystem::path> files;
    for (const std::string& text : sceneFiles(shape, placed)) {
      files.push_back(std::filesystem::temp_directory_path() / ("sf-arena-" + std::to_string(getpid()) + "-" +
                                                                std::to_string(files.size()) + ".yaml"));
      std::ofstream(files.back()) << text;
    }
    gFrameRays.reserve(static_cast<std::size_t>(shape.weapons() * kBladeRays));
    sf::bench::resetPeakBytes();
    const auto t0 = std::chrono::steady_clock::now();
    bool ok = true;
    for (std::size_t i = 0; i < files.size() && ok; ++i) {
      ok = (i == 0 ? world->scenes().loadSceneFile(files[i]) : world->scenes().loadAdditiveFile(files[i])) &&
           world->scenes().lastErrorCount() == 0;
    }
    loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    heapAfterLoad = sf::bench::liveBytes();
    peakDuringLoad = sf::bench::peakBytes();
    for (const auto& f : files) std::filesystem::remove(f);
    if (!ok) {
      for (const auto& r : world->log().records()) std::fprintf(stderr, "%s\n", r.text.c_str());
      std::fprintf(stderr, "arena scene did not load cleanly\n");
      std::abort();
    }
    for (int i = 0; i < shape.characters; ++i) enemies.push_back(world->find("/Enemy" + std::to_string(i)));
    now.resize(enemies.size());
    bare = std::make_unique<BareArena>(shape, placed);
  }

  // Our frame, then bare Bullet's frame with the poses ours produced.
  void frame(double& ours, double& theirs, long& allocations) {
    gFrameRays.clear();
    const double fixedBefore = world->time().fixedTime;
    const long a0 = sf::bench::allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    world->step(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    allocations += sf::bench::allocationCount() - a0;
    const int fixedSteps =
        static_cast<int>(std::lround((world->time().fixedTime - fixedBefore) / world->time().fixedDeltaTime));
    for (std::size_t i = 0; i < enemies.size(); ++i) now[i] = enemies[i]->transform().position();
    const auto t2 = std::chrono::steady_clock::now();
    bare->frame(now, fixedSteps);
    const auto t3 = std::chrono::steady_clock::now();
    ours = std::chrono::duration<double>(t1 - t0).count();
    theirs = std::chrono::duration<double>(t3 - t2).count();
  }
};

// One arena at a time, kept across the repetitions of a benchmark.
std::unique_ptr<Arena> gArena;

Arena& arenaFor(const ArenaShape& shape, int warmup) {
  if (!gArena || gArena->shape.characters != shape.characters || gArena->shape.hunt != shape.hunt) {
    gArena.reset();
    gArena = std::make_unique<Arena>(shape);
    double a, b;
    long allocs = 0;
    for (int i = 0; i < warmup; ++i) gArena->frame(a, b, allocs);
  }
  return *gArena;
}

constexpr ArenaShape kShapes[] = {{220, 60.0f, false}, {2200, 190.0f, false}, {22000, 600.0f, false}};

// Past the start-up: the first enters, the hunters closing in, the pools grown.
constexpr int kWarmupFrames = 120;

void BM_Arena(benchmark::State& state) {
  sf::bench::countBulletAllocations();
  ArenaShape shape = kShapes[state.range(0)];
  shape.hunt = state.range(1) != 0;
  Arena& arena = arenaFor(shape, kWarmupFrames);
  double oursTotal = 0.0, bareTotal = 0.0;
  long allocations = 0, frames = 0;
  const long rayHits0 = gRayHits, bareRayHits0 = arena.bare->rayHits;
  sf::bench::resetPeakBytes();
  for (auto _ : state) {
    double ours = 0.0, theirs = 0.0;
    arena.frame(ours, theirs, allocations);
    state.SetIterationTime(ours);
    oursTotal += ours;
    bareTotal += theirs;
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["ms"] = 1e3 * oursTotal / n;
  state.counters["bullet_ms"] = 1e3 * bareTotal / n;
  state.counters["ratio"] = oursTotal / bareTotal;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["heap_mb"] = static_cast<double>(sf::bench::liveBytes()) / (1 << 20);
  state.counters["peak_mb"] =
      static_cast<double>(std::max(sf::bench::peakBytes(), arena.peakDuringLoad)) / (1 << 20);
  state.counters["load_s"] = arena.loadSeconds;
  state.counters["ray_hits"] = static_cast<double>(gRayHits - rayHits0) / n;
  state.counters["bullet_ray_hits"] = static_cast<double>(arena.bare->rayHits - bareRayHits0) / n;
  state.counters["trigger_pairs"] = arena.world->physics().triggerPairCount();
  state.SetLabel(shape.hunt ? "hunt" : "patrol");
}
// Args: size (0: 220, 1: 2200, 2: 22 000), hunt; fewer frames for the larger.
const bool kArenasRegistered = [] {
  struct Run {
    int size, frames, repetitions;
  };
  for (const Run r : {Run{0, 600, 5}, Run{1, 120, 5}, Run{2, 12, 3}}) {
    benchmark::RegisterBenchmark("BM_Arena", BM_Arena)
        ->ArgNames({"size", "hunt"})
        ->Args({r.size, 0})
        ->Args({r.size, 1})
        ->Iterations(r.frames)
        ->Repetitions(r.repetitions)
        ->UseManualTime()
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// A long run of the 220 arena from its first frame: the frame time, the
// weapons' ray hits and how many walking enemies did not get anywhere, over
// the first and the last 600 frames, to show whether frames grow as the
// arena ages. Hunters gather in fights, so their hits grow by design.
void BM_ArenaLongRun(benchmark::State& state) {
  gArena.reset();
  constexpr int kFrames = 6000, kWindow = 600;
  for (auto _ : state) {
    ArenaShape shape = kShapes[0];
    shape.hunt = state.range(0) != 0;
    Arena arena(shape);
    std::vector<Vec3> was(arena.enemies.size());
    for (std::size_t i = 0; i < was.size(); ++i) was[i] = arena.enemies[i]->transform().position();
    struct Window {
      double ms = 0.0;
      long hits = 0, stuck = 0;
    } first, last;
    for (int f = 0; f < kFrames; ++f) {
      double ours = 0.0, theirs = 0.0;
      long allocs = 0;
      const long hits0 = gRayHits;
      arena.frame(ours, theirs, allocs);
      Window* w = f < kWindow ? &first : f >= kFrames - kWindow ? &last : nullptr;
      if (!w) continue;
      w->ms += 1e3 * ours;
      w->hits += gRayHits - hits0;
      for (std::size_t i = 0; i < was.size(); ++i) {
        const Vec3 now = arena.enemies[i]->transform().position();
        const auto* ai = arena.enemies[i]->getComponent<AICharacter>();
        const WaypointArea* route = ai ? ai->waypointArea.get() : nullptr;
        // On the way to a point, but not a tenth of a step further.
        w->stuck += route && ai->state == AICharacter::State::Patrol &&
                    glm::distance(was[i], route->pointAt(ai->waypointIndex)) > ai->waypointTolerance &&
                    glm::distance(now, was[i]) < 0.1f * ai->walkSpeed * kDt;
        was[i] = now;
      }
    }
    state.counters["ms_first"] = first.ms / kWindow;
    state.counters["ms_last"] = last.ms / kWindow;
    state.counters["ray_hits_first"] = static_cast<double>(first.hits) / kWindow;
    state.counters["ray_hits_last"] = static_cast<double>(last.hits) / kWindow;
    state.counters["stuck_first"] = static_cast<double>(first.stuck) / kWindow;
    state.counters["stuck_last"] = static_cast<double>(last.stuck) / kWindow;
  }
}
BENCHMARK(BM_ArenaLongRun)->ArgName("hunt")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// Leaving the scene: every object destroyed, every collider removed.
void BM_ArenaTeardown(benchmark::State& state) {
  sf::bench::countBulletAllocations();
  gArena.reset();
  const ArenaShape shape = kShapes[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    auto arena = std::make_unique<Arena>(shape);
    double a, b;
    long allocs = 0;
    for (int i = 0; i < 10; ++i) arena->frame(a, b, allocs);
    state.ResumeTiming();
    arena->world->clearScene();
    state.PauseTiming();
    arena.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ArenaTeardown)
    ->ArgName("size")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Loading the arena's files, alone: parse, build, resolve and wake.
void BM_ArenaLoad(benchmark::State& state) {
  gArena.reset();
  const ArenaShape shape = kShapes[state.range(0)];
  for (auto _ : state) {
    auto arena = std::make_unique<Arena>(shape);
    state.SetIterationTime(arena->loadSeconds);
  }
}
BENCHMARK(BM_ArenaLoad)
    ->ArgName("size")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sf

BENCHMARK_MAIN();
