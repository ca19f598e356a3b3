#include "app/window/GlRenderer.h"

#include "app/window/SceneIndex.h"

#include "app/window/GlApi.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>
#include <string>
#include <string_view>

#include "platform/animator.h"
#include "platform/animator_controller.h"
#include "platform/device.h"
#include "platform/figure.h"
#include "platform/log.h"
#include "platform/packages/SkyDome.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/world.h"

namespace sf {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Metres from the eye beyond which spheres, capsules and cylinders are drawn coarse.
constexpr float kCoarseBeyond = 14.0f;

const char* kVertex = SF_GLSL_VERSION R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vPos;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vLocal = aNormal;
  vPos = aPos;
  gl_Position = uViewProj * w;
}
)";

const char* kFragment = SF_GLSL_VERSION R"(
in vec3 vNormal;
in vec3 vWorld;
in vec3 vLocal;
in vec3 vPos;
uniform vec4 uColor;
uniform int uMode;       // 0 lit, 1 sky gradient, 2 flat
uniform vec3 uLight;     // towards the light
uniform vec3 uEye;
uniform vec4 uFog;       // colour, a: draw distance (0: none)
uniform vec4 uSkyTop;
uniform vec4 uFlash;     // colour, a: amount
uniform vec4 uStripe;    // texture offset x, tiling x, on (> 0)
uniform vec4 uStripeColor;
out vec4 frag;
void main() {
  if (uMode == 1) {
    float h = clamp(normalize(vLocal).y, -1.0, 1.0);
    vec3 c = h >= 0.0 ? mix(uColor.rgb, uSkyTop.rgb, pow(h, 0.6)) : mix(uColor.rgb, uColor.rgb * 0.45, min(-h * 4.0, 1.0));
    frag = vec4(c, 1.0);
    return;
  }
  if (uMode == 2) {
    frag = uColor;
    return;
  }
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uEye - vWorld);
  if (dot(n, toEye) < 0.0) n = -n;  // primitives are drawn two-sided
  float diffuse = max(dot(n, uLight), 0.0);
  float hemi = 0.5 + 0.5 * n.y;
  vec3 h = normalize(uLight + toEye);
  float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.25;
  vec3 base = uColor.rgb;
  if (uStripe.z > 0.0 && fract((vPos.x + 0.5) * uStripe.y + uStripe.x) < 0.5) base = uStripeColor.rgb;
  vec3 c = base * (0.28 + 0.17 * hemi + 0.7 * diffuse) + vec3(specular);
  c = mix(c, uFlash.rgb, uFlash.a);
  if (uFog.a > 0.0) {
    float d = length(uEye - vWorld);
    float f = clamp((d - uFog.a * 0.55) / (uFog.a * 0.45), 0.0, 1.0);
    c = mix(c, uFog.rgb, f);
  }
  frag = vec4(c, uColor.a);
}
)";

unsigned compile(GLenum type, const char* src, Log& log) {
  unsigned s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log.error(std::string("shader does not compile: ") + buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

void vertex(std::vector<float>& v, Vec3 p, Vec3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

void boxMesh(std::vector<float>& v, std::vector<std::uint32_t>& idx) {
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    Vec3 a = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 b = glm::cross(n, a);
    auto base = static_cast<std::uint32_t>(v.size() / 6);
    for (int k = 0; k < 4; ++k) {
      float s = (k == 0 || k == 3) ? -0.5f : 0.5f;
      float t = (k < 2) ? -0.5f : 0.5f;
      vertex(v, n * 0.5f + a * s + b * t, n);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

// Rings from top to bottom: (height, radius, normal). Consecutive rings are joined.
struct Ring {
  float y, r;
  Vec2 n;  // radial, vertical part of the normal
};

void latheMesh(const std::vector<Ring>& rings, std::vector<float>& v, std::vector<std::uint32_t>& idx,
               int slices = 28) {
  const auto kSlices = static_cast<std::uint32_t>(slices);
  auto base = static_cast<std::uint32_t>(v.size() / 6);
  for (const Ring& ring : rings) {
    for (std::uint32_t s = 0; s <= kSlices; ++s) {
      float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(kSlices);
      float c = std::cos(a), sn = std::sin(a);
      vertex(v, {ring.r * c, ring.y, ring.r * sn},
             glm::normalize(Vec3{ring.n.x * c, ring.n.y, ring.n.x * sn} + 1e-6f));
    }
  }
  for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
    for (std::uint32_t s = 0; s < kSlices; ++s) {
      std::uint32_t a = base + i * (kSlices + 1) + s, b = a + kSlices + 1;
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
}

void sphereRings(std::vector<Ring>& rings, float offsetTop, float offsetBottom, int stacks) {
  for (int i = 0; i <= stacks; ++i) {
    float phi = kPi * static_cast<float>(i) / static_cast<float>(stacks);
    float y = 0.5f * std::cos(phi), r = 0.5f * std::sin(phi);
    float off = phi <= kPi * 0.5f ? offsetTop : offsetBottom;
    rings.push_back({y + off, r, {std::sin(phi), std::cos(phi)}});
    if (i * 2 == stacks && offsetTop != offsetBottom) rings.push_back({y + offsetBottom, r, {1.0f, 0.0f}});
  }
}

void planeMesh(std::vector<float>& v, std::vector<std::uint32_t>& idx) {
  const Vec3 up{0, 1, 0};
  vertex(v, {-5, 0, -5}, up);
  vertex(v, {5, 0, -5}, up);
  vertex(v, {5, 0, 5}, up);
  vertex(v, {-5, 0, 5}, up);
  idx.insert(idx.end(), {0, 1, 2, 0, 2, 3});
}

void cylinderMesh(std::vector<float>& v, std::vector<std::uint32_t>& idx, int slices = 28) {
  latheMesh({{1.0f, 0.0f, {0, 1}},
             {1.0f, 0.5f, {0, 1}},
             {1.0f, 0.5f, {1, 0}},
             {-1.0f, 0.5f, {1, 0}},
             {-1.0f, 0.5f, {0, -1}},
             {-1.0f, 0.0f, {0, -1}}},
            v, idx, slices);
}

void discMesh(std::vector<float>& v, std::vector<std::uint32_t>& idx) {
  latheMesh({{0.0f, 0.0f, {0, 1}}, {0.0f, 1.0f, {0, 1}}}, v, idx);
}

}  // namespace

GlRenderer::~GlRenderer() { shutdown(); }

float GlRenderer::drawDistance(int qualityLevel) {
  switch (qualityLevel) {
    case 0:
      return 60.0f;
    case 1:
      return 120.0f;
    default:
      return 250.0f;
  }
}

void GlRenderer::buildMesh(Mesh& m, const std::vector<float>& vertices,
                           const std::vector<std::uint32_t>& indices) {
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  m.count = static_cast<int>(indices.size());
}

bool GlRenderer::init(World& world, Log& log) {
  unsigned vs = compile(GL_VERTEX_SHADER, kVertex, log);
  unsigned fs = compile(GL_FRAGMENT_SHADER, kFragment, log);
  if (!vs || !fs) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    log.error("shader program does not link");
    return false;
  }
  uModel_ = glGetUniformLocation(program_, "uModel");
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uNormalMat_ = glGetUniformLocation(program_, "uNormalMat");
  uColor_ = glGetUniformLocation(program_, "uColor");
  uMode_ = glGetUniformLocation(program_, "uMode");
  uLight_ = glGetUniformLocation(program_, "uLight");
  uEye_ = glGetUniformLocation(program_, "uEye");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uSkyTop_ = glGetUniformLocation(program_, "uSkyTop");
  uFlash_ = glGetUniformLocation(program_, "uFlash");
  uStripe_ = glGetUniformLocation(program_, "uStripe");
  uStripeColor_ = glGetUniformLocation(program_, "uStripeColor");

  std::vector<float> v;
  std::vector<std::uint32_t> idx;
  auto make = [&](Mesh& m, auto&& gen) {
    v.clear();
    idx.clear();
    gen();
    buildMesh(m, v, idx);
  };
  std::vector<Ring> rings;
  make(meshes_[static_cast<int>(MeshRenderer::Primitive::Box)], [&] { boxMesh(v, idx); });
  make(meshes_[static_cast<int>(MeshRenderer::Primitive::Sphere)], [&] {
    rings.clear();
    sphereRings(rings, 0.0f, 0.0f, 18);
    latheMesh(rings, v, idx);
  });
  make(meshes_[static_cast<int>(MeshRenderer::Primitive::Capsule)], [&] {
    rings.clear();
    sphereRings(rings, 0.5f, -0.5f, 18);
    latheMesh(rings, v, idx);
  });
  make(meshes_[static_cast<int>(MeshRenderer::Primitive::Cylinder)], [&] { cylinderMesh(v, idx); });
  make(meshes_[static_cast<int>(MeshRenderer::Primitive::Plane)], [&] { planeMesh(v, idx); });
  make(disc_, [&] { discMesh(v, idx); });
  // Figures are many small parts, and far things small on screen: coarser rounds do.
  for (int i = 0; i < 5; ++i) coarseMeshes_[i] = meshes_[i];
  make(coarseMeshes_[static_cast<int>(MeshRenderer::Primitive::Sphere)], [&] {
    rings.clear();
    sphereRings(rings, 0.0f, 0.0f, 8);
    latheMesh(rings, v, idx, 12);
  });
  make(coarseMeshes_[static_cast<int>(MeshRenderer::Primitive::Capsule)], [&] {
    rings.clear();
    sphereRings(rings, 0.5f, -0.5f, 8);
    latheMesh(rings, v, idx, 12);
  });
  make(coarseMeshes_[static_cast<int>(MeshRenderer::Primitive::Cylinder)], [&] { cylinderMesh(v, idx, 12); });

  hits_.reserve(16);
  opaque_.reserve(4096);
  transparent_.reserve(256);
  parts_.reserve(64);
  figures_.reserve(64);
  scratchFigures_.reserve(64);
  return true;
}

void GlRenderer::shutdown() {
  auto drop = [](Mesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = Mesh{};
  };
  for (Mesh& m : meshes_) drop(m);
  for (int i :
       {static_cast<int>(MeshRenderer::Primitive::Sphere), static_cast<int>(MeshRenderer::Primitive::Capsule),
        static_cast<int>(MeshRenderer::Primitive::Cylinder)})
    drop(coarseMeshes_[i]);
  for (Mesh& m : coarseMeshes_) m = Mesh{};
  drop(disc_);
  if (program_) glDeleteProgram(program_);
  program_ = 0;
}

void GlRenderer::drawMesh(const Mesh& m, const Mat4& model, Vec4 color, int mode, float flash) {
  glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
  glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
  glUniformMatrix3fv(uNormalMat_, 1, GL_FALSE, glm::value_ptr(normal));
  glUniform4fv(uColor_, 1, glm::value_ptr(color));
  glUniform1i(uMode_, mode);
  glUniform4f(uFlash_, 1.0f, 0.25f, 0.2f, flash);
  glBindVertexArray(m.vao);
  glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::drawItem(const Item& it) {
  const Material* m = it.material;
  if (m && !m->textures.empty()) {
    const Material::TextureSlot& t = m->textures.front();
    glUniform4f(uStripe_, t.offset.x, t.tiling.x, 1.0f, 0.0f);
    glUniform4fv(uStripeColor_, 1, glm::value_ptr(t.lineColor));
    drawMesh(*it.mesh, it.model, it.color, 0, it.flash);
    glUniform4f(uStripe_, 0.0f, 1.0f, 0.0f, 0.0f);
    return;
  }
  drawMesh(*it.mesh, it.model, it.color, 0, it.flash);
}

// The sky's colours (the fog takes the horizon's); the dome itself is drawn
// after the solid scene, into the pixels nothing else covered.
SkyDome* GlRenderer::prepareSky(const SceneIndex& index) {
  SkyDome* sky = SceneIndex::active(index.skies);
  if (!sky) return nullptr;
  skyTop_ = sky->zenithColor;
  horizon_ = sky->horizonColor;
  glUniform4fv(uSkyTop_, 1, glm::value_ptr(skyTop_));
  fog_ = Vec4{horizon_.x, horizon_.y, horizon_.z, fog_.w};
  return sky;
}

void GlRenderer::drawSky(const SkyDome& sky, Vec3 eye, float far) {
  glDepthMask(GL_FALSE);
  // Inside the far plane and beyond anything drawn, so only the uncovered pixels take it.
  Mat4 m = glm::translate(Mat4(1.0f), eye) * glm::scale(Mat4(1.0f), Vec3(std::min(sky.radius, far)));
  drawMesh(meshes_[static_cast<int>(MeshRenderer::Primitive::Sphere)], m, horizon_, 1, 0.0f);
  glDepthMask(GL_TRUE);
}

void GlRenderer::drawShadows(World& world, const SceneIndex& index) {
  std::vector<RaycastHit>& hits = hits_;
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -1.0f);
  for (Animator* a : index.shadowCasters) {
    if (!a->isActiveAndEnabled()) continue;
    const SceneObject& o = a->object();
    Vec3 p = o.transform().position();
    Vec3 ground = p;
    hits.clear();
    int n = world.physics().raycastAll(p + Vec3{0, 0.5f, 0}, Vec3{0, -1, 0}, 30.0f, hits);
    bool found = false;
    for (int i = 0; i < n && !found; ++i) {
      const SceneObject& hitObj = hits[static_cast<std::size_t>(i)].collider->object();
      if (&hitObj == &o || hitObj.isChildOf(o)) continue;
      ground = hits[static_cast<std::size_t>(i)].point;
      found = true;
    }
    float height = std::max(0.0f, p.y - ground.y);
    float size = 0.45f * std::max(o.transform().lossyScale().x, 0.3f);
    float alpha = 0.4f * std::clamp(1.0f - height / 6.0f, 0.0f, 1.0f);
    if (alpha <= 0.01f) continue;
    Mat4 m = glm::translate(Mat4(1.0f), ground + Vec3{0, 0.03f, 0}) *
             glm::scale(Mat4(1.0f), Vec3{size, 1.0f, size});
    drawMesh(disc_, m, Vec4{0.0f, 0.0f, 0.0f, alpha}, 2, 0.0f);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
}

// Where a watching guard would spot the player: a red circle on the ground.
void GlRenderer::drawSightZones(const Presentation& view) {
  if (view.sightZones.empty()) return;
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -2.0f);
  for (const Ref<SphereCollider>& zone : view.sightZones) {
    if (!zone || !zone->isActiveAndEnabled()) continue;
    const Transform& t = zone->transform();
    const Vec3 sc = t.lossyScale();
    const float r = zone->radius * std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)});
    Vec3 c = t.transformPoint(zone->center);
    const SceneObject* holder = zone->object().parent();
    c.y = (holder ? holder->transform().position().y : c.y - 1.0f) + 0.04f;
    const Mat4 m = glm::translate(Mat4(1.0f), c) * glm::scale(Mat4(1.0f), Vec3{r, 1.0f, r});
    drawMesh(disc_, m, Vec4{1.0f, 0.15f, 0.1f, 0.2f}, 2, 0.0f);
    drawMesh(disc_, m * glm::scale(Mat4(1.0f), Vec3{0.35f, 1.0f, 0.35f}), Vec4{1.0f, 0.15f, 0.1f, 0.15f}, 2,
             0.0f);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
}

bool GlRenderer::surfaceUnder(const SceneIndex& index, Vec3 feet) const {
  for (const SceneIndex::Mesh& m : index.meshes) {
    const MeshRenderer* r = m.renderer;
    if (m.figure >= 0 || r->color.w < 0.5f || !r->isActiveAndEnabled()) continue;
    const Mat4 inv = r->object().transform().worldToLocal();
    for (float down : {0.05f, 0.3f}) {
      const Vec3 q(inv * Vec4(feet - Vec3{0.0f, down, 0.0f}, 1.0f));
      const float radial = std::sqrt(q.x * q.x + q.z * q.z);
      bool inside = false;
      switch (r->primitive) {
        case MeshRenderer::Primitive::Box:
          inside = std::abs(q.x) <= 0.5f && std::abs(q.y) <= 0.5f && std::abs(q.z) <= 0.5f;
          break;
        case MeshRenderer::Primitive::Plane:
          inside = std::abs(q.x) <= 5.0f && std::abs(q.z) <= 5.0f && q.y <= 0.0f && q.y > -0.5f;
          break;
        case MeshRenderer::Primitive::Cylinder:
          inside = radial <= 0.5f && std::abs(q.y) <= 1.0f;
          break;
        case MeshRenderer::Primitive::Sphere:
          inside = glm::length(q) <= 0.5f;
          break;
        case MeshRenderer::Primitive::Capsule:
          inside = radial <= 0.5f && std::abs(q.y) <= 1.0f;
          break;
      }
      if (inside) return true;
    }
  }
  return false;
}

const std::vector<FigureClip>& GlRenderer::clipsOf(const AnimatorController& ctl) {
  for (const auto& [c, clips] : clipTables_) {
    if (c == &ctl) return clips;
  }
  std::vector<FigureClip> clips;
  clips.reserve(ctl.states.size());
  for (const auto& st : ctl.states) clips.push_back(classifyState(st.name));
  clipTables_.emplace_back(&ctl, std::move(clips));
  return clipTables_.back().second;
}

void GlRenderer::forgetWorld() {
  clipTables_.clear();
  figures_.clear();
  figuresFor_ = ~std::uint64_t{0};
}

void GlRenderer::keepFigureStates(const SceneIndex& index) {
  if (figuresFor_ == index.generation()) return;
  figuresFor_ = index.generation();
  // Figures that stay keep their motion; new ones start still.
  scratchFigures_.assign(index.figures.size(), FigureState{});
  for (std::size_t i = 0; i < index.figures.size(); ++i) {
    for (const FigureState& old : figures_) {
      if (old.figure == index.figures[i].figure) scratchFigures_[i] = old;
    }
    scratchFigures_[i].figure = index.figures[i].figure;
  }
  figures_.swap(scratchFigures_);
}

void GlRenderer::poseFigures(World& world, const SceneIndex& index, float distance) {
  keepFigureStates(index);
  for (std::size_t i = 0; i < index.figures.size(); ++i) {
    const SceneIndex::FigureEntry& e = index.figures[i];
    FigureState& st = figures_[i];
    st.drawn = false;
    if (!e.figure->isActiveAndEnabled()) continue;
    st.root = e.figure->object().transform().localToWorld();
    if (glm::length(Vec3(st.root[3]) - eye_) > distance + 2.0f) continue;
    st.drawn = true;

    FigureClip clip;
    float secs = static_cast<float>(world.time().time), k = 0.0f;
    std::uint32_t entries = 0;
    if (Animator* a = e.animator; a && a->isEnabled()) {
      entries = a->stateEntries();
      const AnimatorController* ctl = a->controllerData();
      const int state = a->currentStateIndex();
      if (ctl && state >= 0) {
        if (st.controller != ctl) {
          st.controller = ctl;
          st.clips = &clipsOf(*ctl);
        }
        clip = (*st.clips)[static_cast<std::size_t>(state)];
      } else if (entries != st.entries || !st.seen) {
        clip = classifyState(a->currentState());  // a state played by name: read once on entry
      } else {
        clip = st.clip;
      }
      secs = a->stateTime();
      k = a->normalizedTime();
    }
    const FigureLook& look = e.figure->resolvedLook();
    const FigurePose target = poseFor(clip, secs, k, look);
    if (!st.seen) {
      st.from = target;
      st.seen = true;
    } else if (entries != st.entries) {
      st.from = st.shown;
    }
    st.entries = entries;
    st.clip = clip;
    const bool quick = clip.motion != FigureMotion::Idle && clip.motion != FigureMotion::Walk &&
                       clip.motion != FigureMotion::Run && clip.motion != FigureMotion::Sprint;
    const float blend = quick ? 0.08f : 0.18f;
    st.shown = mix(st.from, target, std::clamp(secs / blend, 0.0f, 1.0f));

    float flash = 0.0f;
    if (clip.motion == FigureMotion::Hurt || clip.motion == FigureMotion::Recoil ||
        clip.motion == FigureMotion::BigHit) {
      flash = 0.55f * (0.5f + 0.5f * std::cos(secs * 30.0f)) * std::clamp(1.0f - k, 0.0f, 1.0f);
    }
    buildFigure(st.shown, look, e.figure->topColor(), parts_, st.grip);
    const float d = glm::length(Vec3(st.root[3]) - eye_);
    for (const FigurePart& part : parts_) {
      opaque_.push_back(
          {&coarseMeshes_[static_cast<int>(part.primitive)], st.root * part.model, part.color, flash, d});
    }
  }
}

void GlRenderer::draw(World& world, const SceneIndex& index, int width, int height, int screenW, int screenH,
                      float shake) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  screenW_ = std::max(screenW, 1);
  screenH_ = std::max(screenH, 1);
  glViewport(0, 0, width_, height_);

  Camera* cam = Camera::view(index.cameras);
  // Without a camera: a fixed view over the origin.
  const Vec3 fallbackEye{0, 6, -12};
  Mat4 camWorld =
      glm::translate(Mat4(1.0f), fallbackEye) * glm::toMat4(lookRotation(Vec3{0, 1, 0} - fallbackEye));
  float fov = 60.0f, nearClip = 0.1f, farClip = 500.0f;
  Vec4 background{0.35f, 0.45f, 0.6f, 1.0f};
  if (cam) {
    const Transform& t = cam->object().transform();
    camWorld = glm::translate(Mat4(1.0f), t.position()) * glm::toMat4(t.rotation());
    fov = cam->fieldOfView;
    nearClip = std::max(cam->nearClip, 0.01f);
    farClip = std::max(cam->farClip, nearClip + 1.0f);
    background = cam->background;
  }
  // Our world is left-handed (Z forward); GL looks down -Z.
  Mat4 view = glm::scale(Mat4(1.0f), Vec3{1, 1, -1}) * glm::inverse(camWorld);
  if (shake > 0.0f) {
    float s = shake * 0.04f;
    view = glm::translate(Mat4(1.0f), Vec3{s * std::sin(shake * 91.0f), s * std::cos(shake * 67.0f), 0.0f}) *
           view;
  }
  const int quality = world.device().qualityLevel();
  const float distance = std::min(farClip, drawDistance(quality));
  eye_ = Vec3(camWorld[3]);
  const float aspect = static_cast<float>(width_) / static_cast<float>(std::max(height_, 1));
  Mat4 proj = glm::perspective(verticalFov(fov, aspect), aspect, nearClip, farClip);
  viewProj_ = proj * view;
  fog_ = Vec4{background.x, background.y, background.z, distance};

  clear_ = horizon_ = background;
  glClearColor(background.x, background.y, background.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
  glUniform3fv(uEye_, 1, glm::value_ptr(eye_));
  Vec3 light = glm::normalize(Vec3{0.4f, 0.85f, -0.35f});
  glUniform3fv(uLight_, 1, glm::value_ptr(light));
  const SkyDome* sky = prepareSky(index);
  glUniform4fv(uFog_, 1, glm::value_ptr(fog_));

  opaque_.clear();
  transparent_.clear();
  poseFigures(world, index, distance);
  for (const SceneIndex::Mesh& m : index.meshes) {
    MeshRenderer* r = m.renderer;
    const Color color = r->drawColor();
    if (color.w <= 0.0f || !r->isActiveAndEnabled()) continue;
    auto prim = static_cast<int>(r->primitive);
    if (prim < 0 || prim > 4) continue;
    Mat4 model = r->object().transform().localToWorld();
    if (m.figure >= 0) {
      // In the figure's hand: the held object's origin sits in the grip.
      const FigureState& st = figures_[static_cast<std::size_t>(m.figure)];
      if (!st.drawn) continue;
      model = st.root * st.grip * m.holder->transform().worldToLocal() * model;
    }
    Vec3 pos(model[3]);
    float d = glm::length(pos - eye_);
    if (r->primitive != MeshRenderer::Primitive::Plane) {
      Vec3 sc = r->object().transform().lossyScale();
      float radius = std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)});
      if (d - radius > distance) continue;
    }
    // Far off, round shapes need fewer sides.
    const Mesh* mesh = d > kCoarseBeyond ? &coarseMeshes_[prim] : &meshes_[prim];
    Item item{mesh, model, color, 0.0f, d, r->material.get()};
    (color.w < 0.999f ? transparent_ : opaque_).push_back(item);
  }
  // Near to far: what lies behind a drawn pixel is not shaded again.
  std::sort(opaque_.begin(), opaque_.end(),
            [](const Item& a, const Item& b) { return a.distance < b.distance; });
  for (const Item& it : opaque_) drawItem(it);
  if (sky) drawSky(*sky, eye_, std::min(farClip * 0.9f, std::max(distance * 1.5f, 1.0f)));
  if (drawsShadows(quality)) drawShadows(world, index);
  drawSightZones(world.presentation());
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });
  glDepthMask(GL_FALSE);
  for (const Item& it : transparent_) drawItem(it);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

float GlRenderer::verticalFov(float fovDegrees, float aspect) {
  // A window narrower than it is high sees across as much as a square one,
  // so a fighter's surroundings stay in sight on a phone held upright.
  const float fovY = glm::radians(std::clamp(fovDegrees, 5.0f, 170.0f));
  if (aspect >= 1.0f || aspect <= 0.0f) return fovY;
  return std::min(2.0f * std::atan(std::tan(fovY * 0.5f) / aspect), glm::radians(150.0f));
}

bool GlRenderer::worldToScreen(Vec3 p, Vec2& out) const {
  Vec4 c = viewProj_ * Vec4(p, 1.0f);
  if (c.w <= 0.01f) return false;
  Vec3 ndc = Vec3(c) / c.w;
  out = Vec2{(ndc.x * 0.5f + 0.5f) * static_cast<float>(screenW_),
             (0.5f - ndc.y * 0.5f) * static_cast<float>(screenH_)};
  return ndc.z <= 1.0f;
}

}  // namespace sf
