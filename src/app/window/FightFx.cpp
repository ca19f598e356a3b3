/*
 * Keeps and draws the short-lived effects of a fight: particles, slash trails and glints. Scene
 * emitters feed the particle pool through update and single blows through burst, while sweep and
 * glint record blade positions and stars. draw turns all of these into camera-facing quads or
 * ribbons in one vertex list, which flush uploads and draws, first with normal blending and then
 * with additive. init must succeed before anything is drawn, and glints must be given again for
 * each draw, which uses them up.
 */
#include "app/window/FightFx.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>

#include "app/window/GlApi.h"
#include "app/window/GlProgram.h"
#include "app/window/SceneIndex.h"
#include "platform/render.h"
#include "platform/scene_object.h"

namespace sf {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTrailSeconds = 0.14f;  // how long a point of a slash stays in its trail
// The most quads one flush may hold: each particle, each trail segment and three sprites per
// glint. The GPU buffers are made once at this size, so a new kind of sprite needs room added
// here.
constexpr int kQuads = FightFx::kParticles + FightFx::kTrails * FightFx::kTrailSamples + 32 * 3;

// Positions arrive in world space with the quads already turned to the camera, so only the
// view-projection is applied.
const char* kVertex = SF_SHADER_HEADER R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A soft round spot; stretched quads make it an ellipse or a streak.
const char* kFragment = SF_SHADER_HEADER R"(
in vec2 vUV;
in vec4 vColor;
out vec4 frag;
void main() {
  float a = clamp(1.0 - length(vUV), 0.0, 1.0);
  a = a * a * (3.0 - 2.0 * a);
  frag = vec4(vColor.rgb, vColor.a * a);
}
)";

Color lerp(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

}  // namespace

// The pool gets its full size and the lists their room up front, so that a busy fight need not
// allocate.
FightFx::FightFx() {
  particles_.resize(kParticles);
  emitters_.reserve(128);
  vertices_.reserve(static_cast<std::size_t>(kQuads) * 4);
}

FightFx::~FightFx() { shutdown(); }

// Needs a current GL context. On failure program_ stays 0, which makes warmUp and draw return at
// once.
bool FightFx::init(std::string& error) {
  program_ = buildProgram(kVertex, kFragment, error);
  if (!program_) return false;
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");

  // Every quad is two triangles of its four corners: one index list for all.
  std::vector<std::uint32_t> idx;
  idx.reserve(static_cast<std::size_t>(kQuads) * 6);
  for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(kQuads); ++q) {
    const std::uint32_t b = q * 4;
    // Quad 1, for example, uses vertices 4 to 7 as 4, 5, 6 and 4, 6, 7; sprite and the trails must
    // give their corners in order around the edge.
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(static_cast<std::size_t>(kQuads) * 4 * sizeof(Vertex)), nullptr,
               GL_STREAM_DRAW);
  // The vertex array remembers this binding, so flush need not bind the index buffer again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
               idx.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The offsets follow Vertex's nine floats: position at 0, uv at 3, colour at 5. A change to
  // Vertex must be matched here.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

// Draws once in each blend mode, so that work a driver puts off until a first draw is done here
// and not in the middle of a fight.
void FightFx::warmUp() {
  if (!program_) return;
  Particle p{};
  p.life = 1.0f;
  p.size = p.endSize = 10.0f;
  p.c0 = p.c1 = Color{1.0f};
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(Mat4(1.0f)));
  glBindVertexArray(vao_);
  glDepthMask(GL_FALSE);
  for (bool additive : {false, true}) {
    // Under the identity matrix a quad 10 units wide covers the whole view, so it marks the bound
    // framebuffer until that is cleared or drawn over.
    quad(p, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    flush(additive);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Clearing the names makes a second call do nothing, which matters because the destructor calls
// this too. The GL context must still be current if init made anything.
void FightFx::shutdown() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (program_) glDeleteProgram(program_);
  vao_ = vbo_ = ibo_ = program_ = 0;
}

// Drops what belongs to the old scene, including the raw emitter pointers. The changed generation
// mark makes the next update rebuild the list, and emitters active then fire their burst again.
void FightFx::forget() {
  live_ = 0;
  emitters_.clear();
  emittersFor_ = ~std::uint64_t{0};
  for (Trail& t : trails_) t.count = 0;
  stars_ = 0;
}

float FightFx::rnd() {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The top 24 bits fit a float exactly, so the result is from 0 up to but not including 1.
  return static_cast<float>(random_ >> 8) / 16777216.0f;
}

float FightFx::srnd() { return rnd() * 2.0f - 1.0f; }

// Picking the height evenly in -1 to 1 and then an angle spreads directions evenly over the
// sphere; three random coordinates would crowd toward the corners of a cube.
Vec3 FightFx::randomDir() {
  const float z = srnd(), a = 2.0f * kPi * rnd();
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}

FightFx::Particle* FightFx::spawn() {
  if (live_ >= kParticles) return nullptr;  // a full pool drops the newest, never grows
  // Live particles fill the front of the pool without gaps. The slot is reset because it may hold
  // a dead particle's values.
  Particle& p = particles_[static_cast<std::size_t>(live_++)];
  p = Particle{};
  return &p;
}

void FightFx::emit(const ParticleEmitter& e, int n) {
  const Transform& t = e.transform();
  const Mat4 m = t.localToWorld();
  const Vec3 centre(m[3]);
  const Vec3 sc = t.lossyScale();
  // Sizes and radii take the largest axis scale, so an unevenly scaled emitter still gives round
  // particles.
  const float scale = std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)});
  // The small offset keeps a zero-length axis from turning into NaN when normalized; the same
  // guard is used below.
  const Vec3 forward = glm::normalize(Vec3(m[2]) + 1e-6f);
  for (int i = 0; i < n; ++i) {
    Particle* p = spawn();
    if (!p) return;
    Vec3 pos = centre, dir{0.0f};
    switch (e.shape) {
      case ParticleEmitter::Shape::Sphere: {
        const Vec3 d = randomDir();
        // The cube root fills the ball evenly, since volume grows with the cube of the radius: a
        // draw of 0.125 lands at half the radius.
        pos += d * (e.radius * scale * std::cbrt(rnd()));
        dir = glm::normalize(d + randomDir() * e.spread);
        break;
      }
      case ParticleEmitter::Shape::Ring: {
        const float a = 2.0f * kPi * rnd();
        const Vec3 local{std::cos(a) * e.radius, 0.0f, std::sin(a) * e.radius};
        // The ring goes through the full matrix, so it tilts and stretches with the emitter and
        // needs no separate scale.
        pos = Vec3(m * Vec4(local, 1.0f));
        dir = glm::normalize(glm::normalize(pos - centre + 1e-6f) + randomDir() * e.spread);
        break;
      }
      case ParticleEmitter::Shape::Cone: {
        const Vec3 side = glm::normalize(glm::cross(forward, randomDir()) + 1e-6f);
        // Here spread is the cone's half angle in radians, held to 1.4 because the tangent runs
        // off to infinity near 1.57.
        dir = glm::normalize(forward + side * std::tan(std::min(e.spread, 1.4f) * rnd()));
        pos += forward * (e.radius * scale * rnd());
        break;
      }
    }
    p->pos = pos;
    // Only the emitter's own speed is varied, by a quarter either way: a speed of 4 gives 3 to 5.
    // The added velocity is the same for the whole batch.
    p->vel = dir * (e.speed * (0.75f + 0.5f * rnd())) + e.velocity;
    // The floor keeps life above zero, as quad divides by it.
    p->life = std::max(e.lifetime * (0.7f + 0.6f * rnd()), 0.02f);
    const float s = 0.8f + 0.4f * rnd();
    p->size = e.size * s * scale;
    p->endSize = e.endSize * s * scale;
    p->gravity = e.gravity;
    p->drag = e.drag;
    p->c0 = e.color;
    p->c1 = e.endColor;
    p->additive = e.additive;
    p->streak = e.streak;
  }
}

// Emitters are served before the particles move, so new particles already age by dt in this call.
// With dt at 0 nothing moves, but an emitter that has just become active still fires its burst.
void FightFx::update(const SceneIndex& index, float dt) {
  if (emittersFor_ != index.generation()) {
    emittersFor_ = index.generation();
    std::vector<Emitter> kept;  // rare: the scene's emitters came or went
    kept.reserve(index.emitters.size());
    for (const ParticleEmitter* e : index.emitters) {
      Emitter keep{e, 0.0f, false};
      for (const Emitter& old : emitters_) {
        // An emitter that stays keeps its carry and its active flag; without that, each change in
        // the scene would set off its burst again.
        if (old.source == e) keep = old;
      }
      kept.push_back(keep);
    }
    emitters_.swap(kept);
  }
  for (Emitter& em : emitters_) {
    const ParticleEmitter& e = *em.source;
    const bool active = e.isActiveAndEnabled();
    if (active && !em.wasActive) emit(e, e.burst);
    em.wasActive = active;
    if (!active || dt <= 0.0f) continue;
    // The fraction carries over: a rate of 30 at 1/60 s adds 0.5 a frame, so one particle comes
    // every second frame.
    em.carry += e.rate * dt;
    const int n = std::min(static_cast<int>(em.carry), 64);
    // Takes off all the whole particles, also those above the cap of 64, so a long frame leaves no
    // backlog: 100.5 emits 64 and keeps 0.5.
    em.carry -= static_cast<float>(static_cast<int>(em.carry));
    emit(e, n);
  }
  if (dt <= 0.0f) return;
  for (int i = 0; i < live_;) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.age += dt;
    if (p.age >= p.life) {
      // The last live particle fills the hole, and i stays put so that this one is updated as
      // well. The pool's order is therefore not kept.
      p = particles_[static_cast<std::size_t>(--live_)];
      continue;
    }
    p.vel.y -= p.gravity * dt;
    // The exponential gives the same slowing over a second however many frames it is cut into.
    p.vel *= std::exp(-p.drag * dt);
    p.pos += p.vel * dt;
    ++i;
  }
}

void FightFx::burst(Burst kind, Vec3 at, Vec3 along, bool heavy) {
  const float len = glm::length(along);
  // With no usable direction the blow is taken to go along +Z, which avoids dividing by zero.
  const Vec3 d = len > 1e-4f ? along / len : Vec3{0.0f, 0.0f, 1.0f};
  const float more = heavy ? 1.6f : 1.0f;
  auto add = [&](int n, auto&& make) {
    // The count is cut to a whole number: a heavy blow turns 16 into 25, while the single flash
    // stays 1.
    for (int i = 0; i < static_cast<int>(static_cast<float>(n) * more); ++i) {
      Particle* p = spawn();
      if (!p) return;
      p->pos = at;
      make(*p);
    }
  };
  // The flash where it struck.
  add(1, [&](Particle& p) {
    p.life = heavy ? 0.11f : 0.07f;
    p.size = kind == Burst::Flesh ? 0.35f : 0.5f;
    p.endSize = 0.1f;
    p.c0 = kind == Burst::Flesh ? Color{1.0f, 0.85f, 0.75f, 0.9f} : Color{1.0f, 0.95f, 0.8f, 1.0f};
    p.c1 = Color{1.0f, 0.5f, 0.3f, 0.0f};
    p.additive = true;
  });
  if (kind == Burst::Flesh) {
    // Drops thrown on along the cut, falling; a mist that hangs a moment.
    add(16, [&](Particle& p) {
      p.vel = glm::normalize(d + randomDir() * 0.7f + Vec3{0.0f, 0.3f, 0.0f}) * (2.0f + 2.5f * rnd());
      p.life = 0.45f + 0.25f * rnd();
      p.size = 0.05f + 0.05f * rnd();
      p.endSize = 0.03f;
      p.gravity = 9.8f;
      p.c0 = Color{0.6f, 0.02f, 0.03f, 0.95f};
      p.c1 = Color{0.35f, 0.0f, 0.0f, 0.6f};
    });
    add(6, [&](Particle& p) {
      p.vel = (d + randomDir() * 0.5f) * 0.6f;
      p.life = 0.3f;
      p.size = 0.15f;
      p.endSize = 0.4f;
      p.drag = 3.0f;
      p.c0 = Color{0.55f, 0.03f, 0.03f, 0.45f};
      p.c1 = Color{0.4f, 0.0f, 0.0f, 0.0f};
    });
    return;
  }
  // Sparks off steel, thrown back and falling as they cool.
  add(kind == Burst::Blade ? 22 : 12, [&](Particle& p) {
    p.vel = glm::normalize(randomDir() - d * 0.6f + Vec3{0.0f, 0.4f, 0.0f}) * (3.5f + 4.0f * rnd());
    p.life = 0.22f + 0.25f * rnd();
    p.size = 0.045f;
    p.endSize = 0.02f;
    p.gravity = 7.0f;
    p.drag = 1.5f;
    p.c0 = Color{1.0f, 0.92f, 0.65f, 1.0f};
    p.c1 = Color{1.0f, 0.4f, 0.08f, 0.0f};
    p.additive = true;
    p.streak = true;
  });
  if (kind == Burst::Shield) {
    // Splinters of the shield's face.
    add(9, [&](Particle& p) {
      p.vel = glm::normalize(randomDir() - d * 0.5f + Vec3{0.0f, 0.5f, 0.0f}) * (2.0f + 2.0f * rnd());
      p.life = 0.5f + 0.3f * rnd();
      p.size = 0.06f;
      p.endSize = 0.05f;
      p.gravity = 9.8f;
      p.c0 = Color{0.5f, 0.36f, 0.2f, 1.0f};
      p.c1 = Color{0.4f, 0.3f, 0.18f, 0.8f};
    });
  }
}

// Call it each frame while the glint lasts, with age in seconds since it began. Stars beyond the
// limit are dropped.
void FightFx::glint(Vec3 at, float age) {
  if (stars_ >= kStars) return;
  // It flares up, then twinkles until the strike.
  const float grow = std::clamp(age / 0.12f, 0.0f, 1.0f);
  // Swings between 0.6 and 1, so the star never goes out between twinkles.
  const float twinkle = 0.8f + 0.2f * std::sin(age * 30.0f);
  starPos_[static_cast<std::size_t>(stars_)] = at;
  starSize_[static_cast<std::size_t>(stars_)] = 0.55f * grow * twinkle;
  starAngle_[static_cast<std::size_t>(stars_)] = age * 2.0f;
  ++stars_;
}

// Adds the blade's place at one moment to a trail. now must come from the same clock as draw's,
// since both compare it with the stored times.
void FightFx::sweep(int trail, Vec3 base, Vec3 tip, float now) {
  if (trail < 0 || trail >= kTrails) return;
  Trail& t = trails_[static_cast<std::size_t>(trail)];
  if (t.count > 0 && now - t.last > kTrailSeconds) t.count = 0;  // a new swing
  if (t.count == kTrailSamples) {
    // A full trail moves its oldest sample to the end, where the new one overwrites it, so samples
    // stay in order of time.
    std::rotate(t.samples.begin(), t.samples.begin() + 1, t.samples.end());
    --t.count;
  }
  t.samples[static_cast<std::size_t>(t.count++)] = {base, tip, now};
  t.last = now;
}

// Works out the particle's colour and size from its age and queues it as one quad facing the
// camera.
void FightFx::quad(const Particle& p, Vec3 right, Vec3 up, Vec3 eye) {
  const float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
  const Color c = lerp(p.c0, p.c1, k);
  const float size = p.size + (p.endSize - p.size) * k;
  Vec3 a = right * (size * 0.5f), b = up * (size * 0.5f);
  if (p.streak) {
    // Along its motion as the camera sees it, longer the faster it goes.
    Vec3 v =
        p.vel - glm::normalize(p.pos - eye + 1e-6f) * glm::dot(p.vel, glm::normalize(p.pos - eye + 1e-6f));
    const float speed = glm::length(v);
    // A streak flying straight at or away from the eye has no direction on screen and stays a
    // round spot.
    if (speed > 1e-3f) {
      v /= speed;
      // Half the length: a spark of size 0.045 at speed 4 reaches 0.0225 + 0.1 = 0.1225 each way.
      a = v * (size * 0.5f + speed * 0.025f);
      b = glm::normalize(glm::cross(v, p.pos - eye) + 1e-6f) * (size * 0.3f);
    }
  }
  sprite(p.pos, a, b, c);
}

void FightFx::sprite(Vec3 at, Vec3 a, Vec3 b, Color c) {
  const Vec3 corners[4] = {at - a - b, at + a - b, at + a + b, at - a + b};
  // The uv runs from -1 to 1, so the fragment shader's distance from the centre reaches 1 at the
  // middle of each side and the corners fade out.
  const float uv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    vertices_.push_back({corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], c.x, c.y, c.z, c.w});
  }
}

// Expects the program and vertex array to be bound, and blending to be switched on by the caller.
// It empties the list, so the next batch starts from nothing.
void FightFx::flush(bool additive) {
  if (vertices_.empty()) return;
  glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Each batch overwrites the buffer from its start; GL keeps commands in order, so the earlier
  // draw still sees its own vertices.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                  vertices_.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
  vertices_.clear();
}

// right and up must be the camera's unit axes in world space.
void FightFx::draw(const Mat4& viewProj, Vec3 eye, Vec3 right, Vec3 up, float now) {
  if (!program_) return;
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glBindVertexArray(vao_);
  // Sprites leave the depth buffer alone, so a soft edge does not cut out what is drawn behind it
  // later.
  glDepthMask(GL_FALSE);
  vertices_.clear();

  // What covers first (blood, snow, splinters), then what glows.
  for (int i = 0; i < live_; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    if (!p.additive) quad(p, right, up, eye);
  }
  flush(false);

  // Added light gives the same sum in whatever order it is drawn, so this batch needs no sorting.
  for (int i = 0; i < live_; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    if (p.additive) quad(p, right, up, eye);
  }
  // Slash trails: a ribbon through the blade's last positions, fading behind.
  for (Trail& t : trails_) {
    if (t.count > 0 && now - t.last > kTrailSeconds) t.count = 0;
    // Each pair of neighbouring samples makes one piece of ribbon, so a trail with a single sample
    // shows nothing.
    for (int i = 0; i + 1 < t.count; ++i) {
      const Sample& s0 = t.samples[static_cast<std::size_t>(i)];
      const Sample& s1 = t.samples[static_cast<std::size_t>(i + 1)];
      // A sample 0.07 s old is halfway through its 0.14 s and gets an alpha of 0.19.
      const float a0 = 0.38f * std::clamp(1.0f - (now - s0.time) / kTrailSeconds, 0.0f, 1.0f);
      const float a1 = 0.38f * std::clamp(1.0f - (now - s1.time) / kTrailSeconds, 0.0f, 1.0f);
      // Solid along the edge (u 0), soft toward the hilt (u 0.9).
      const Vertex v[4] = {{s0.base.x, s0.base.y, s0.base.z, 0.9f, 0.0f, 0.75f, 0.85f, 1.0f, a0},
                           {s0.tip.x, s0.tip.y, s0.tip.z, 0.0f, 0.0f, 0.9f, 0.95f, 1.0f, a0},
                           {s1.tip.x, s1.tip.y, s1.tip.z, 0.0f, 0.0f, 0.9f, 0.95f, 1.0f, a1},
                           {s1.base.x, s1.base.y, s1.base.z, 0.9f, 0.0f, 0.75f, 0.85f, 1.0f, a1}};
      vertices_.insert(vertices_.end(), v, v + 4);
    }
  }
  // Glints: a four-pointed star and its halo.
  for (int i = 0; i < stars_; ++i) {
    const Vec3 at = starPos_[static_cast<std::size_t>(i)];
    const float s = starSize_[static_cast<std::size_t>(i)];
    const float ang = starAngle_[static_cast<std::size_t>(i)];
    const Vec3 r = right * std::cos(ang) + up * std::sin(ang), u = up * std::cos(ang) - right * std::sin(ang);
    // Two thin sprites crossed at right angles make the points, each 8% as wide as it is long; the
    // third is the halo, about a third of their reach.
    sprite(at, r * s, u * (s * 0.08f), Color{1.0f, 1.0f, 0.9f, 1.0f});
    sprite(at, r * (s * 0.08f), u * s, Color{1.0f, 1.0f, 0.9f, 1.0f});
    sprite(at, r * (s * 0.35f), u * (s * 0.35f), Color{1.0f, 0.85f, 0.5f, 0.8f});
  }
  stars_ = 0;
  flush(true);

  // Puts back fixed values and not what the caller had set; the program stays bound.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace sf
