#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace sf {

class ParticleEmitter;
class SceneIndex;

// What a fight shows beyond the figures: soft sprites from fixed pools
// (the scene's particle emitters, the bursts of blood and sparks where blows
// land, the glint of a blade drawn back to strike) and the slash trail each
// swinging blade leaves. Simulated in game time, drawn over the solid scene;
// nothing here reaches back into the game.
class FightFx {
 public:
  enum class Burst { Flesh, Blade, Shield };

  FightFx();
  ~FightFx();
  FightFx(const FightFx&) = delete;
  FightFx& operator=(const FightFx&) = delete;

  // False, with the driver's words in `error`, when its shaders do not build.
  bool init(std::string& error);
  // Draws each of its blends once (into whatever pixels the caller allows).
  void warmUp();
  void shutdown();
  // Before the world is replaced: forgets its emitters and everything in flight.
  void forget();

  // The scene's emitters, then every live sprite, `dt` seconds of game time on.
  void update(const SceneIndex& index, float dt);
  // A blow landing at `at`, the blade moving along `along` (any length).
  void burst(Burst kind, Vec3 at, Vec3 along, bool heavy);
  // A star on a blade drawn back to strike; `age` seconds into the wind-up.
  void glint(Vec3 at, float age);
  // Where a swinging blade is this frame; `trail` picks one of the pool's
  // trails (a figure's index). A trail fades out when it gets no sample.
  void sweep(int trail, Vec3 base, Vec3 tip, float now);

  // After the opaque scene: additive glows and covering sprites, depth-tested.
  // `right` and `up` are the camera's, in world space.
  void draw(const Mat4& viewProj, Vec3 eye, Vec3 right, Vec3 up, float now);

  static constexpr int kParticles = 4096;
  static constexpr int kTrails = 64;
  static constexpr int kTrailSamples = 12;
  int liveParticles() const { return live_; }

 private:
  struct Particle {
    Vec3 pos, vel;
    float age, life, size, endSize, gravity, drag;
    Color c0, c1;
    bool additive, streak;
  };
  struct Emitter {
    const ParticleEmitter* source = nullptr;
    float carry = 0.0f;
    bool wasActive = false;
  };
  struct Sample {
    Vec3 base, tip;
    float time;
  };
  struct Trail {
    std::array<Sample, kTrailSamples> samples;
    int count = 0;
    float last = -1.0f;
  };
  struct Vertex {
    float x, y, z, u, v, r, g, b, a;
  };

  Particle* spawn();
  void emit(const ParticleEmitter& e, int n);
  void quad(const Particle& p, Vec3 right, Vec3 up, Vec3 eye);
  // A soft spot at `at` spanning a and b (half extents) either way.
  void sprite(Vec3 at, Vec3 a, Vec3 b, Color c);
  void flush(bool additive);

  std::vector<Particle> particles_;
  int live_ = 0;
  std::vector<Emitter> emitters_;
  std::uint64_t emittersFor_ = ~std::uint64_t{0};
  std::array<Trail, kTrails> trails_{};
  std::vector<Vertex> vertices_;
  // This frame's glints.
  static constexpr int kStars = 32;
  std::array<Vec3, kStars> starPos_{};
  std::array<float, kStars> starSize_{}, starAngle_{};
  int stars_ = 0;
  std::uint32_t random_ = 0x9e3779b9u;
  float rnd();   // 0..1
  float srnd();  // -1..1
  Vec3 randomDir();

  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  int uViewProj_ = -1;
};

}  // namespace sf
