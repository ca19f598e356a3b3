/*
 * Draws the scene through one shader program, from unit meshes built at init. A frame first poses
 * the figures, then queues their parts and the scene's meshes as solid or see-through items, and
 * draws the solid ones, the sky, the ground marks and the see-through ones in that order. Blade
 * positions noted while queuing then decide when a blow noticed earlier in the frame is seen to
 * land. Per-figure and per-mesh tables share the scene index's order and are rebuilt when its
 * generation changes. Everything here needs a current GL context, and init must succeed before a
 * draw.
 */
#include "app/window/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>
#include <string>
#include <string_view>

#include "app/window/GlApi.h"
#include "app/window/GlProgram.h"
#include "app/window/SceneIndex.h"
#include "platform/animator.h"
#include "platform/animator_controller.h"
#include "platform/device.h"
#include "platform/figure.h"
#include "platform/log.h"
#include "platform/packages/AICharacter.h"
#include "platform/packages/Character.h"
#include "platform/packages/OrbitCamera.h"
#include "platform/packages/PlayerController.h"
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

// Light is worked out at the vertices (a software renderer's time goes to
// the pixels); the pixels only pick the stripe and add the fog.
const char* kVertex = SF_SHADER_HEADER R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform highp int uMode;  // one precision in both stages (WebGL links on it)
uniform vec3 uLight;     // towards the light
uniform vec3 uEye;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vPos;
out vec2 vShade;         // lit share of the colour, specular
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vLocal = aNormal;
  vPos = aPos;
  vShade = vec2(1.0, 0.0);
  if (uMode == 0) {
    vec3 n = normalize(uNormalMat * aNormal);
    vec3 toEye = normalize(uEye - w.xyz);
    if (dot(n, toEye) < 0.0) n = -n;  // primitives are drawn two-sided
    float diffuse = max(dot(n, uLight), 0.0);
    float hemi = 0.5 + 0.5 * n.y;
    vec3 h = normalize(uLight + toEye);
    vShade = vec2(0.28 + 0.17 * hemi + 0.7 * diffuse, pow(max(dot(n, h), 0.0), 32.0) * 0.25);
  }
  gl_Position = uViewProj * w;
}
)";

// The stripe test works on the mesh's own x, so stripes stretch with the object: a box's x runs
// from -0.5 to 0.5, and with tiling 4 and offset 0 it shows four pairs of bands, the first half of
// each pair in the stripe colour. Fog takes its reach from uFog.a: at 120 m it starts at 66 m, is
// half way at 93 m and hides the surface at 120 m.
const char* kFragment = SF_SHADER_HEADER R"(
in vec3 vWorld;
in vec3 vLocal;
in vec3 vPos;
in vec2 vShade;
uniform vec4 uColor;
uniform highp int uMode;  // 0 lit, 1 sky gradient, 2 flat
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
  vec3 base = uColor.rgb;
  if (uStripe.z > 0.0 && fract((vPos.x + 0.5) * uStripe.y + uStripe.x) < 0.5) base = uStripeColor.rgb;
  vec3 c = base * vShade.x + vec3(vShade.y);
  c = mix(c, uFlash.rgb, uFlash.a);
  if (uFog.a > 0.0) {
    float d = length(uEye - vWorld);
    float f = clamp((d - uFog.a * 0.55) / (uFog.a * 0.45), 0.0, 1.0);
    c = mix(c, uFog.rgb, f);
  }
  frag = vec4(c, uColor.a);
}
)";

// Six floats a vertex, position then normal. The `v.size() / 6` index bases and the strides in
// buildMesh rest on this layout.
void vertex(std::vector<float>& v, Vec3 p, Vec3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

// A box of side 1 about the origin. Faces do not share corners, because a corner needs a different
// normal on each of its three faces: 24 vertices and 36 indices.
void boxMesh(std::vector<float>& v, std::vector<std::uint32_t>& idx) {
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // The first edge direction must not be parallel to the normal, or the cross product below
    // would be zero; so the top and bottom faces take x and the others y.
    Vec3 a = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 b = glm::cross(n, a);
    auto base = static_cast<std::uint32_t>(v.size() / 6);
    for (int k = 0; k < 4; ++k) {
      // The four corners go round the face as (-,-), (+,-), (+,+), (-,+), so the two triangles
      // 0-1-2 and 0-2-3 meet along a diagonal and fill it.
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

// Turns a profile of rings about the y axis. Each ring gets one vertex more than `slices`, the
// last on top of the first, so 28 slices make 29 vertices and the index step from one ring to the
// next is slices + 1. Rings at the same place with different normals give a hard edge.
void latheMesh(const std::vector<Ring>& rings, std::vector<float>& v, std::vector<std::uint32_t>& idx,
               int slices = 28) {
  const auto kSlices = static_cast<std::uint32_t>(slices);
  auto base = static_cast<std::uint32_t>(v.size() / 6);
  for (const Ring& ring : rings) {
    for (std::uint32_t s = 0; s <= kSlices; ++s) {
      float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(kSlices);
      float c = std::cos(a), sn = std::sin(a);
      // The tiny addend keeps normalize defined even for a ring whose normal is zero.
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
    // Doubles the equator at the lower offset, so that latheMesh joins the two rings into the
    // capsule's straight side. It needs an even `stacks`: with 18 the equator is ring 9, with an
    // odd number no ring lies there.
    if (i * 2 == stacks && offsetTop != offsetBottom) rings.push_back({y + offsetBottom, r, {1.0f, 0.0f}});
  }
}

// A 10 by 10 square, the same ±5 that surfaceUnder tests against. The indices count from 0 and not
// from the buffer's end, so it needs the emptied buffers that `make` in init provides.
void planeMesh(std::vector<float>& v, std::vector<std::uint32_t>& idx) {
  const Vec3 up{0, 1, 0};
  vertex(v, {-5, 0, -5}, up);
  vertex(v, {5, 0, -5}, up);
  vertex(v, {5, 0, 5}, up);
  vertex(v, {-5, 0, 5}, up);
  idx.insert(idx.end(), {0, 1, 2, 0, 2, 3});
}

// Radius 0.5 and height 2, from y -1 to 1. The rim rings come twice, once with the cap's normal
// and once with the side's, so the light breaks sharply at the edge; the triangles between such a
// pair have no area.
void cylinderMesh(std::vector<float>& v, std::vector<std::uint32_t>& idx, int slices = 28) {
  latheMesh({{1.0f, 0.0f, {0, 1}},
             {1.0f, 0.5f, {0, 1}},
             {1.0f, 0.5f, {1, 0}},
             {-1.0f, 0.5f, {1, 0}},
             {-1.0f, 0.5f, {0, -1}},
             {-1.0f, 0.0f, {0, -1}}},
            v, idx, slices);
}

// Radius 1, unlike the 0.5 of the other round meshes, so the ground marks can scale it by their
// radius in metres.
void discMesh(std::vector<float>& v, std::vector<std::uint32_t>& idx) {
  latheMesh({{0.0f, 0.0f, {0, 1}}, {0.0f, 1.0f, {0, 1}}}, v, idx);
}

}  // namespace

// An earlier shutdown leaves the program and mesh names at zero, so they are not deleted twice;
// without one, the context must still be current here.
GlRenderer::~GlRenderer() { shutdown(); }

// Levels other than 0 and 1, negative ones too, get the longest reach. draw caps the result by the
// camera's far plane, then uses it both to skip far objects and as the fog's end, so objects drop
// out where the fog has already covered them.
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

// Puts new GL names into `m` without deleting the ones it held. init counts on that when it
// rebuilds coarse meshes that still carry the names of the fine ones.
void GlRenderer::buildMesh(Mesh& m, const std::vector<float>& vertices,
                           const std::vector<std::uint32_t>& indices) {
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  // The vertex array must be bound before the rest: it records the index buffer and the attribute
  // layout, so that drawMesh has to bind nothing else. It is unbound at the end so that later
  // buffer calls do not change it.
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

// Fails only when the main program cannot be built. Trouble with the effects is logged as a
// warning and the scene is still drawn.
bool GlRenderer::init(World& world, Log& log) {
  std::string error;
  program_ = buildProgram(kVertex, kFragment, error);
  if (!program_) {
    log.error(error);
    return false;
  }
  // Looked up once, since asking the driver by name in each draw is slow. A uniform that the
  // linker dropped gives -1, which the glUniform calls ignore.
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
  // The two work buffers are shared by the meshes: emptied before a generator runs, so index bases
  // start at 0, and copied to GL by buildMesh before the next use.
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
  // The coarse table began as a copy of the fine one, so Box and Plane go on sharing its buffers
  // and just the three round shapes get their own. With 8 stacks and 12 slices a sphere has 192
  // triangles instead of 1008.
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

  if (!fx_.init(error)) log.warning("the fight's effects stay hidden: " + error);
  warmUp();
  hits_.reserve(16);
  opaque_.reserve(4096);
  transparent_.reserve(256);
  parts_.reserve(64);
  figures_.reserve(64);
  scratchFigures_.reserve(64);
  return true;
}

// A software renderer builds its shading code for each combination of
// program and state on first use, which stalls that frame (a first hit's
// sparks mid-fight): every combination a frame uses is drawn once here
// and cleared.
// Depth-tested, two-sided, blending by alpha: what each pass starts from.
void GlRenderer::sceneState() {
  // The depth mask is not set here, so a pass that turns depth writing off has to turn it on
  // again; otherwise the next frame's glClear, which obeys the mask, would leave the old depths
  // standing.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::warmUp() {
  // Into one pixel of the viewport (a scissor would make other combinations).
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(0, 0, 1, 1);
  sceneState();
  glUseProgram(program_);
  const Mat4 big = glm::scale(Mat4(1.0f), Vec3(10.0f));
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(Mat4(1.0f)));
  // Each shading mode, blended or not, writing depth or not, offset or not.
  for (int combination = 0; combination < 24; ++combination) {
    // The counter is read as mixed digits: 3 modes, then depth writing, offset and blending with 2
    // values each, 24 in all. Combination 17, for example, is mode 2 without depth writing,
    // without offset and without blending.
    const int mode = combination % 3;
    const bool depthWrite = (combination / 3) % 2 == 0, offset = (combination / 6) % 2 == 1,
               blend = combination / 12 == 0;
    if (blend) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    if (offset) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -1.0f);
    }
    glUniform4f(uStripe_, 0.0f, 1.0f, mode == 0 && offset ? 1.0f : 0.0f, 0.0f);
    drawMesh(meshes_[static_cast<int>(MeshRenderer::Primitive::Box)], big, Vec4{1.0f, 1.0f, 1.0f, 0.5f}, mode,
             0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  glUniform4f(uStripe_, 0.0f, 1.0f, 0.0f, 0.0f);
  glEnable(GL_BLEND);
  // Has to be on before the clear below, because glClear leaves depth alone while the mask is off.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  fx_.warmUp();
  glUseProgram(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void GlRenderer::shutdown() {
  auto drop = [](Mesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = Mesh{};
  };
  for (Mesh& m : meshes_) drop(m);
  // Box and Plane in the coarse table name the buffers just deleted through meshes_, so only the
  // three round shapes own something to delete here. The loop after it resets the two shared
  // entries without deleting them again.
  for (int i :
       {static_cast<int>(MeshRenderer::Primitive::Sphere), static_cast<int>(MeshRenderer::Primitive::Capsule),
        static_cast<int>(MeshRenderer::Primitive::Cylinder)})
    drop(coarseMeshes_[i]);
  for (Mesh& m : coarseMeshes_) m = Mesh{};
  drop(disc_);
  fx_.shutdown();
  if (program_) glDeleteProgram(program_);
  program_ = 0;
}

// Expects program_ to be in use, and leaves the mesh's vertex array bound; the callers unbind it
// when their passes are done. `flash` is the share of `flashColor` mixed into the lit colour, 0
// for none.
void GlRenderer::drawMesh(const Mesh& m, const Mat4& model, Vec4 color, int mode, float flash,
                          Vec3 flashColor) {
  glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
  // Normals need the inverse transpose to stay at right angles to the surface when the model is
  // scaled unevenly; the shader brings them back to length 1.
  glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
  glUniformMatrix3fv(uNormalMat_, 1, GL_FALSE, glm::value_ptr(normal));
  glUniform4fv(uColor_, 1, glm::value_ptr(color));
  glUniform1i(uMode_, mode);
  glUniform4f(uFlash_, flashColor.x, flashColor.y, flashColor.z, flash);
  glBindVertexArray(m.vao);
  glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
}

// Only the first texture slot counts, and it is shown as stripes in its line colour. Uniforms keep
// their value between draws, so the stripes are switched off again afterwards, or the next plain
// item would be striped too. An item may have no material.
void GlRenderer::drawItem(const Item& it) {
  const Material* m = it.material;
  if (m && !m->textures.empty()) {
    const Material::TextureSlot& t = m->textures.front();
    glUniform4f(uStripe_, t.offset.x, t.tiling.x, 1.0f, 0.0f);
    glUniform4fv(uStripeColor_, 1, glm::value_ptr(t.lineColor));
    drawMesh(*it.mesh, it.model, it.color, 0, it.flash, it.flashColor);
    glUniform4f(uStripe_, 0.0f, 1.0f, 0.0f, 0.0f);
    return;
  }
  drawMesh(*it.mesh, it.model, it.color, 0, it.flash, it.flashColor);
}

// The sky's colours (the fog takes the horizon's); the dome itself is drawn
// after the solid scene, into the pixels nothing else covered.
SkyDome* GlRenderer::prepareSky(const SceneIndex& index) {
  SkyDome* sky = SceneIndex::active(index.skies);
  if (!sky) return nullptr;
  skyTop_ = sky->zenithColor;
  horizon_ = sky->horizonColor;
  glUniform4fv(uSkyTop_, 1, glm::value_ptr(skyTop_));
  // Only the colour changes; w keeps the draw distance. So this has to run after draw has filled
  // fog_ and before it uploads uFog. Without a sky, fog and horizon stay at the camera's
  // background colour.
  fog_ = Vec4{horizon_.x, horizon_.y, horizon_.z, fog_.w};
  return sky;
}

void GlRenderer::drawSky(const SkyDome& sky, Vec3 eye, float far) {
  // Without depth writes the dome cannot hide the shadows, zones and see-through items drawn after
  // it.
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
    // The ray starts half a metre above the feet, so that a floor level with them, or slightly
    // above, is still hit.
    int n = world.physics().raycastAll(p + Vec3{0, 0.5f, 0}, Vec3{0, -1, 0}, 30.0f, hits);
    bool found = false;
    for (int i = 0; i < n && !found; ++i) {
      const SceneObject& hitObj = hits[static_cast<std::size_t>(i)].collider->object();
      // The caster's own colliders, and those of its children, would catch the shadow on the body
      // itself. The first other hit in the list is taken; if there is none, the ground stays at
      // the feet and the shadow is drawn there at full strength.
      if (&hitObj == &o || hitObj.isChildOf(o)) continue;
      ground = hits[static_cast<std::size_t>(i)].point;
      found = true;
    }
    float height = std::max(0.0f, p.y - ground.y);
    float size = 0.45f * std::max(o.transform().lossyScale().x, 0.3f);
    // The shadow thins out with height: 0.4 on the ground, 0.2 at 3 m, and from about 5.85 m up it
    // is skipped by the test below.
    float alpha = 0.4f * std::clamp(1.0f - height / 6.0f, 0.0f, 1.0f);
    if (alpha <= 0.01f) continue;
    // The 3 cm lift and the polygon offset keep the disc from flickering against the floor it lies
    // on.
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
    // The largest axis scale decides, so the zone stays a circle: radius 3 under a scale of (1, 2,
    // 1) is drawn 6 m wide to each side.
    const float r = zone->radius * std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)});
    Vec3 c = t.transformPoint(zone->center);
    const SceneObject* holder = zone->object().parent();
    // The circle lies at the height of the parent's origin; a zone without a parent is taken to
    // sit 1 m above the ground.
    c.y = (holder ? holder->transform().position().y : c.y - 1.0f) + 0.04f;
    const Mat4 m = glm::translate(Mat4(1.0f), c) * glm::scale(Mat4(1.0f), Vec3{r, 1.0f, r});
    drawMesh(disc_, m, Vec4{1.0f, 0.15f, 0.1f, 0.2f}, 2, 0.0f);
    // A second disc at 35% of the radius darkens the middle: 0.2 and 0.15 laid over each other
    // cover 1 - 0.8 * 0.85 = 0.32 of the floor.
    drawMesh(disc_, m * glm::scale(Mat4(1.0f), Vec3{0.35f, 1.0f, 0.35f}), Vec4{1.0f, 0.15f, 0.1f, 0.15f}, 2,
             0.0f);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
}

// Whether something drawn lies just below the feet. Parts belonging to figures, renderers less
// than half opaque and inactive ones do not count.
bool GlRenderer::surfaceUnder(const SceneIndex& index, Vec3 feet) const {
  for (const SceneIndex::Mesh& m : index.meshes) {
    const MeshRenderer* r = m.renderer;
    if (m.figure >= 0 || r->color.w < 0.5f || !r->isActiveAndEnabled()) continue;
    const Mat4 inv = r->object().transform().worldToLocal();
    // Two depths: 5 cm finds a thin slab that the deeper point would already have passed through,
    // 30 cm bridges a small gap under the feet.
    for (float down : {0.05f, 0.3f}) {
      // In the renderer's own space its scale and turn are already undone, so the limits below are
      // simply the sizes of the unit meshes.
      const Vec3 q(inv * Vec4(feet - Vec3{0.0f, down, 0.0f}, 1.0f));
      const float radial = std::sqrt(q.x * q.x + q.z * q.z);
      bool inside = false;
      switch (r->primitive) {
        case MeshRenderer::Primitive::Box:
          inside = std::abs(q.x) <= 0.5f && std::abs(q.y) <= 0.5f && std::abs(q.z) <= 0.5f;
          break;
        case MeshRenderer::Primitive::Plane:
          // A plane has no thickness, so half a unit below it counts as inside. With an unscaled
          // plane at height 0 and feet at 0.1, the first point (0.05) is still above it and the
          // second (-0.2) is a hit.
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

// The names are sorted into motions once per controller. The list has the order of ctl.states, so
// the animator's state index picks its clip directly. The key is the controller's address, which
// is why forgetWorld has to empty the table.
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

// Drops what is keyed by addresses or generations of the old world. The figure states point into
// the clip tables, so the two must be cleared together; the all-ones generation marks the tables
// as belonging to no collected scene, so they are rebuilt at the next draw.
void GlRenderer::forgetWorld() {
  fx_.forget();
  bladeLooksFor_ = ~std::uint64_t{0};
  clipTables_.clear();
  figures_.clear();
  figuresFor_ = ~std::uint64_t{0};
}

void GlRenderer::keepFigureStates(const SceneIndex& index) {
  // The other passes take figures_[i] to belong to index.figures[i], so this has to run before
  // them whenever the scene was collected anew. States are matched by the figure's address, since
  // its place in the list may have moved.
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

namespace {

// How long the poses hold when a blow lands: a kill and a heavy blow longer.
float hitStop(bool heavy, bool kill) { return kill ? 0.16f : heavy ? 0.1f : 0.06f; }

// Seconds the dead lie before they fade, and how long the fade takes.
constexpr float kLieSeconds = 3.5f;
constexpr float kFadeSeconds = 1.0f;

// A standing body as a blade meets it: its axis from the knees to the head.
void bodyAxis(const Mat4& root, float stature, Vec3& low, Vec3& high) {
  low = Vec3(root * Vec4(0.0f, 0.45f * stature, 0.0f, 1.0f));
  high = Vec3(root * Vec4(0.0f, 1.65f * stature, 0.0f, 1.0f));
}

// The closest points of segments ab and cd.
void closest(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3& onAb, Vec3& onCd) {
  const Vec3 u = b - a, v = d - c, w = a - c;
  const float uu = glm::dot(u, u), uv = glm::dot(u, v), vv = glm::dot(v, v), uw = glm::dot(u, w),
              vw = glm::dot(v, w);
  const float den = uu * vv - uv * uv;
  // Solves for the two endless lines first, clamps s, finds the best t for it, and then the best s
  // for that t. Parallel segments start from s = 0. A segment may be a single point: its length
  // term is 0 and its parameter stays 0, which noticeBlows and sceneryFade make use of. For
  // (0,0)-(2,0) and (1,1)-(1,3), s is 0.5 and t is clamped from -0.5 to 0, giving (1,0) and (1,1).
  float s = den > 1e-8f ? std::clamp((uv * vw - vv * uw) / den, 0.0f, 1.0f) : 0.0f;
  float t = vv > 1e-8f ? std::clamp((uv * s + vw) / vv, 0.0f, 1.0f) : 0.0f;
  s = uu > 1e-8f ? std::clamp((uv * t - uw) / uu, 0.0f, 1.0f) : 0.0f;
  onAb = a + u * s;
  onCd = c + v * t;
}

// Scenery that hides the player is drawn this see-through, and fades there
// and back at this pace (per second).
constexpr float kFaded = 0.22f;
constexpr float kFadePace = 6.0f;

// Whether the segment a-b passes through a primitive whose world-to-local
// matrix is `inv` (cylinders and capsules taken as their boxes).
bool crosses(MeshRenderer::Primitive p, const Mat4& inv, Vec3 a, Vec3 b) {
  if (p == MeshRenderer::Primitive::Plane) return false;
  // `d` is left unnormalised, so t from 0 to 1 still means from a to b, whatever the scale of the
  // primitive.
  const Vec3 o(inv * Vec4(a, 1.0f)), d = Vec3(inv * Vec4(b, 1.0f)) - o;
  if (p == MeshRenderer::Primitive::Sphere) {
    const float dd = glm::dot(d, d);
    const float t = dd > 1e-8f ? std::clamp(-glm::dot(o, d) / dd, 0.0f, 1.0f) : 0.0f;
    return glm::length(o + d * t) <= 0.5f;
  }
  // Round shapes get 0.45 instead of their radius of 0.5, because the box's corners stick out
  // beyond the round side.
  const Vec3 half = p == MeshRenderer::Primitive::Box ? Vec3{0.5f} : Vec3{0.45f, 1.0f, 0.45f};
  // Keeps the stretch of the segment that lies between both faces on each axis; once it is empty,
  // the segment misses. With half 0.5, a start at -2 and a step of 4 the x axis leaves 0.375 to
  // 0.625.
  float t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // Running along the faces, the segment never meets them: it is either between them throughout
    // or misses, and dividing by d would blow up.
    if (std::abs(d[i]) < 1e-7f) {
      if (std::abs(o[i]) > half[i]) return false;
      continue;
    }
    float a0 = (-half[i] - o[i]) / d[i], a1 = (half[i] - o[i]) / d[i];
    if (a0 > a1) std::swap(a0, a1);
    t0 = std::max(t0, a0);
    t1 = std::min(t1, a1);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

// Bounds the projections of the eight corners of a box 0.7 m wide standing at `feet`. Corners that
// do not project are left out; if none does, it returns false and lo and hi hold their extreme
// start values, so callers must look at the result first. The bounds may reach beyond the screen.
bool GlRenderer::screenBox(Vec3 feet, float height, Vec2& lo, Vec2& hi) const {
  lo = Vec2{1e9f};
  hi = Vec2{-1e9f};
  bool any = false;
  for (float y : {0.0f, height}) {
    for (float x : {-0.35f, 0.35f}) {
      for (float z : {-0.35f, 0.35f}) {
        Vec2 at;
        if (!worldToScreen(feet + Vec3{x, y, z}, at)) continue;
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
        any = true;
      }
    }
  }
  return any;
}

// Spots new blows by comparing each character's count with the one noted last frame. Several blows
// between two frames show as one, because just the last damage record is read.
void GlRenderer::noticeBlows(const SceneIndex& index) {
  for (std::size_t i = 0; i < index.figures.size(); ++i) {
    const Character* ch = index.figures[i].character;
    FigureState& st = figures_[i];
    if (!ch) continue;
    // A figure not yet seen merely notes the count, so that blows from before it came into view do
    // not burst now.
    if (!st.seen || ch->blowsReceived == st.blows) {
      st.blows = ch->blowsReceived;
      continue;
    }
    st.blows = ch->blowsReceived;
    const DamageRecord& rec = ch->lastDamage;
    const int kind = static_cast<int>(rec.blocked ? FightFx::Burst::Blade : FightFx::Burst::Flesh);
    const bool kill = ch->isDead || ch->currentHealth <= 0.0f;
    // The striker: the figure of the character whose weapon sent it.
    const SceneObject* from = rec.sender.get();
    const Character* by = from ? from->getComponentInParent<Character>() : nullptr;
    for (std::size_t j = 0; by && j < index.figures.size(); ++j) {
      FigureState& a = figures_[j];
      // The striker must be in an attack according to the clip of the last posed frame, since this
      // runs before poseFigures reads the new states.
      if (j == i || index.figures[j].character != by || a.clip.motion != FigureMotion::Attack) continue;
      // Met where the drawn blade reaches the body.
      a.strikes = static_cast<int>(i);
      // The blow waits on the attacker's state until swingEffects finds the blade at the body, or
      // until these 0.35 s of game time are over.
      a.strikeWait = 0.35f;
      a.strikeKind = kind;
      a.strikeHeavy = rec.heavy;
      a.strikeKill = kill;
      by = nullptr;
    }
    // `by` is null if a swing has taken the blow over, and also if no striking character was
    // found. What goes on is a blow by a known character whose figure is not attacking.
    if (!by) continue;
    // No swing to meet (a throw, a power, an unseen blade): at once, on the body.
    Vec3 low, high;
    bodyAxis(st.root, index.figures[i].figure->resolvedLook().stature, low, high);
    Vec3 at = rec.hitPosition, onAxis;
    // The hit position is passed as a segment of no length, which yields the nearest point of the
    // body's axis. The inputs are copies, so `at` can serve as an output too.
    closest(at, at, low, high, at, onAxis);
    impact(st, nullptr, onAxis + glm::normalize(rec.hitPosition - onAxis + Vec3{1e-4f}) * 0.25f,
           onAxis - rec.hitPosition, kind, rec.heavy, kill);
  }
}

void GlRenderer::impact(FigureState& attacker, FigureState* victim, Vec3 at, Vec3 along, int kind, bool heavy,
                        bool kill) {
  const float stop = hitStop(heavy, kill);
  // The longer hold wins instead of adding up, so two blows landing together do not freeze the
  // pose for twice as long.
  attacker.hold = std::max(attacker.hold, stop);
  if (victim) {
    victim->hold = std::max(victim->hold, stop);
    victim->struckFlash = stop + 0.05f;
  } else {
    attacker.struckFlash = stop + 0.05f;  // no striker drawn: `attacker` is the one hit
  }
  fx_.burst(static_cast<FightFx::Burst>(kind), at, along, heavy || kill);
}

// Works out the pose each figure shows now and queues its parts. Matching the states comes first
// because the rest indexes them, then the blows, so that a hold they start already counts in this
// frame. `blade` is cleared here and set again by addBlade when a held blade is queued.
void GlRenderer::poseFigures(World& world, const SceneIndex& index, float distance) {
  keepFigureStates(index);
  noticeBlows(index);
  const float dt = world.time().deltaTime, realDt = world.time().unscaledDeltaTime;
  for (std::size_t i = 0; i < index.figures.size(); ++i) {
    const SceneIndex::FigureEntry& e = index.figures[i];
    FigureState& st = figures_[i];
    st.drawn = false;
    st.blade = false;
    if (!e.figure->isActiveAndEnabled()) continue;
    st.root = e.figure->object().transform().localToWorld();
    // A skipped figure stays undrawn, and draw then leaves out what it holds as well. The 2 m
    // allow for limbs reaching in from beyond the limit.
    if (glm::length(Vec3(st.root[3]) - eye_) > distance + 2.0f) continue;

    FigureClip clip;
    float secs = static_cast<float>(world.time().time), k = 0.0f, length = 0.0f;
    std::uint32_t entries = 0;
    bool frozen = false;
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
      length = a->stateLength();
      frozen = a->clockScale() <= 0.0f;
    }
    // The entry count and not the state tells a new entry, so that the same attack played twice in
    // a row restarts its blend.
    const bool entered = !st.seen || entries != st.entries;
    if (clip.motion == FigureMotion::Attack) {
      // Must read the previous clip before it is overwritten further down: only at the entry does
      // it still say whether a wind-up came first. Later frames carry the answer on.
      clip.wound = entered ? st.clip.motion == FigureMotion::WindUp : st.clip.wound;
    }
    if (entered) {
      st.struck = false;
      st.lag = 0.0f;
      if (clip.motion != FigureMotion::Attack) st.strikes = -1;
    }
    // Hit-stop: the pose holds, then catches up at twice its pace.
    if (st.hold > 0.0f) {
      // The hold runs in real time, the lag in game time. While held, the lag grows as fast as the
      // state's time, so the shown time stands still; after that it shrinks at the same rate. At
      // normal speed, a hold of 0.1 s begun at 0.30 shows 0.30 until the state reaches 0.40, and
      // has caught up at 0.50.
      st.hold -= realDt;
      st.lag += dt;
    } else if (st.lag > 0.0f) {
      st.lag = std::max(0.0f, st.lag - dt);
    }
    secs = std::max(0.0f, secs - st.lag);
    // The normalised time has to follow the held clock too. A state without a length keeps the
    // animator's own value.
    if (length > 0.0f) k = secs / length;
    // The dead fall in game time, also in ice; after a while they fade away.
    if (clip.motion == FigureMotion::Death) {
      st.deathTime = entered ? 0.0f : st.deathTime + dt;
      secs = st.deathTime;
    } else {
      st.deathTime = 0.0f;
    }
    // 4 s after the fall this is 0.5, and from 4.5 s on the body is no longer drawn.
    st.fade = std::clamp(1.0f - (st.deathTime - kLieSeconds) / kFadeSeconds, 0.0f, 1.0f);
    if (st.fade <= 0.0f) {
      st.seen = true;
      st.entries = entries;
      st.clip = clip;
      continue;
    }
    st.drawn = true;

    const FigureLook& look = e.figure->resolvedLook();
    FigurePose target = poseFor(clip, secs, k, look);
    if (st.struck && clip.motion == FigureMotion::Attack) {
      // The blade met the body: from there it springs back to the stance, never through.
      target = mix(st.contact, poseFor({FigureMotion::Idle, 1}, secs, 0.0f, look),
                   std::clamp((k - st.contactK) / std::max(1.0f - st.contactK, 0.05f), 0.0f, 1.0f));
    }
    if (!st.seen) {
      st.from = target;
      st.seen = true;
    } else if (entered) {
      // Starting from the pose last shown, even one in mid-blend, an interrupted motion goes on
      // without a jump. A figure seen for the first time has none, so it takes its target at once.
      st.from = st.shown;
    }
    st.entries = entries;
    st.clip = clip;
    const bool quick = clip.motion != FigureMotion::Idle && clip.motion != FigureMotion::Walk &&
                       clip.motion != FigureMotion::Run && clip.motion != FigureMotion::Sprint;
    const float blend = quick ? 0.08f : 0.18f;
    // Fights need quick answers, so their poses blend in within 0.08 s and the walking kinds
    // within 0.18 s: 0.04 s into an attack the pose is half way. The held clock is used here as
    // well, so a hit-stop also holds the blend.
    st.shown = mix(st.from, target, std::clamp(secs / blend, 0.0f, 1.0f));

    // The later cases override the earlier ones: a pulse that dies away with the hurt state, then
    // the flash of a landed blow, timed in real seconds, then the steady tint of ice.
    float flash = 0.0f;
    Vec3 flashColor{1.0f, 0.25f, 0.2f};
    if (clip.motion == FigureMotion::Hurt || clip.motion == FigureMotion::Recoil ||
        clip.motion == FigureMotion::BigHit) {
      flash = 0.55f * (0.5f + 0.5f * std::cos(secs * 30.0f)) * std::clamp(1.0f - k, 0.0f, 1.0f);
    }
    if (st.struckFlash > 0.0f) {  // the instant a blow lands, the body lights up
      st.struckFlash -= realDt;
      flash = 0.45f;
      flashColor = {1.0f, 0.92f, 0.85f};
    }
    if (frozen && clip.motion != FigureMotion::Death) {
      flash = 0.5f;  // held in ice
      flashColor = {0.7f, 0.9f, 1.0f};
    }
    buildFigure(st.shown, look, e.figure->topColor(), parts_, st.grip);
    // A fading body sinks by up to 0.3 m. What it holds sinks along, since draw uses the same
    // root, and the shift does not add up because the root is read afresh each frame.
    if (st.fade < 1.0f)
      st.root = glm::translate(Mat4(1.0f), Vec3{0.0f, -0.3f * (1.0f - st.fade), 0.0f}) * st.root;
    const float d = glm::length(Vec3(st.root[3]) - eye_);
    for (const FigurePart& part : parts_) {
      // The parts share the figure's distance as sorting key, and use the coarse meshes at
      // whatever distance.
      Item it{&coarseMeshes_[static_cast<int>(part.primitive)], st.root * part.model, part.color, flash, d};
      it.flashColor = flashColor;
      if (st.fade < 1.0f) {
        it.color.w *= st.fade;
        transparent_.push_back(it);
      } else {
        opaque_.push_back(it);
      }
    }
  }
}

// Needs this frame's blade ends, so draw calls it after the meshes have been queued. A figure that
// is not drawn, or has no blade in hand, loses its waiting blow.
void GlRenderer::swingEffects(World& world, const SceneIndex& index) {
  const float now = static_cast<float>(world.time().time);
  const float dt = world.time().deltaTime;
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    FigureState& st = figures_[i];
    if (!st.drawn || !st.blade) {
      st.strikes = -1;
      continue;
    }
    const FigureClip clip = st.clip;
    const Animator* anim = index.figures[i].animator;
    const float secs = anim ? std::max(0.0f, anim->stateTime() - st.lag) : 0.0f;
    const float length = anim ? anim->stateLength() : 0.0f;
    const float k = length > 0.0f ? secs / length : 0.0f;
    if (clip.motion == FigureMotion::WindUp) fx_.glint(st.bladeTip, secs);
    // The trail covers the middle of the swing, the outer 55% of the blade, and stops once the
    // blade has met a body.
    if (clip.motion == FigureMotion::Attack && !st.struck && k > 0.12f && k < 0.78f) {
      fx_.sweep(static_cast<int>(i), st.bladeBase + (st.bladeTip - st.bladeBase) * 0.45f, st.bladeTip, now);
    }
    if (st.strikes >= 0 && static_cast<std::size_t>(st.strikes) < figures_.size()) {
      FigureState& v = figures_[static_cast<std::size_t>(st.strikes)];
      Vec3 low, high, onBlade, onBody;
      bodyAxis(v.root, index.figures[static_cast<std::size_t>(st.strikes)].figure->resolvedLook().stature,
               low, high);
      closest(st.bladeBase, st.bladeTip, low, high, onBlade, onBody);
      // Between this frame's tip and the last: a fast blade may have crossed the body.
      Vec3 swept, onBody2;
      closest(st.lastTip, st.bladeTip, low, high, swept, onBody2);
      // Within 0.32 m counts as touching, since the axis runs through the middle of the body and
      // the blade meets its outside.
      const bool met = glm::distance(onBlade, onBody) < 0.32f || glm::distance(swept, onBody2) < 0.32f;
      st.strikeWait -= dt;
      // A blade that misses on screen must not swallow the blow: it lands anyway when the wait is
      // over or the attack has ended.
      if (met || st.strikeWait <= 0.0f || clip.motion != FigureMotion::Attack) {
        const Vec3 at = onBody + glm::normalize(onBlade - onBody + Vec3{1e-4f}) * 0.2f;
        impact(st, &v, at, st.bladeTip - st.lastTip, st.strikeKind, st.strikeHeavy, st.strikeKill);
        if (clip.motion == FigureMotion::Attack) {
          // poseFigures reads these three from the next frame on, to spring back from the pose and
          // time of contact.
          st.struck = true;
          st.contact = st.shown;
          st.contactK = k;
        }
        st.strikes = -1;
      }
    }
    // Stored after the test above, which needs the tip of the previous frame.
    st.lastTip = st.bladeTip;
  }
}

void GlRenderer::draw(World& world, const SceneIndex& index, int width, int height, int screenW, int screenH,
                      float shake) {
  // At least 1, so that the aspect ratio stays defined in a minimised window. The viewport uses
  // width and height, while worldToScreen answers in the units of screenW and screenH.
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
  float fov = 60.0f, uprightFov = 0.0f, nearClip = 0.1f, farClip = 500.0f;
  Vec4 background{0.35f, 0.45f, 0.6f, 1.0f};
  if (cam) {
    const Transform& t = cam->object().transform();
    // Built from position and rotation alone, so a scale on the camera or its parents cannot
    // distort the view.
    camWorld = glm::translate(Mat4(1.0f), t.position()) * glm::toMat4(t.rotation());
    fov = cam->fieldOfView;
    uprightFov = cam->uprightFieldOfView;
    // The near plane must lie in front of the eye and the far one beyond it, or the projection
    // would divide by zero.
    nearClip = std::max(cam->nearClip, 0.01f);
    farClip = std::max(cam->farClip, nearClip + 1.0f);
    background = cam->background;
  }
  // Our world is left-handed (Z forward); GL looks down -Z.
  Mat4 view = glm::scale(Mat4(1.0f), Vec3{1, 1, -1}) * glm::inverse(camWorld);
  // `shake` is both strength and phase: 0.5 allows 2 cm of shift, and the view trembles because
  // the value changes from frame to frame. The two different factors keep it from moving along a
  // line.
  if (shake > 0.0f) {
    float s = shake * 0.04f;
    view = glm::translate(Mat4(1.0f), Vec3{s * std::sin(shake * 91.0f), s * std::cos(shake * 67.0f), 0.0f}) *
           view;
  }
  const int quality = world.device().qualityLevel();
  const float distance = std::min(farClip, drawDistance(quality));
  eye_ = Vec3(camWorld[3]);
  const float aspect = static_cast<float>(width_) / static_cast<float>(std::max(height_, 1));
  Mat4 proj = glm::perspective(verticalFov(fov, aspect, uprightFov), aspect, nearClip, farClip);
  viewProj_ = proj * view;
  fog_ = Vec4{background.x, background.y, background.z, distance};

  clear_ = horizon_ = background;
  glClearColor(background.x, background.y, background.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  sceneState();

  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
  glUniform3fv(uEye_, 1, glm::value_ptr(eye_));
  Vec3 light = glm::normalize(Vec3{0.4f, 0.85f, -0.35f});
  glUniform3fv(uLight_, 1, glm::value_ptr(light));
  const SkyDome* sky = prepareSky(index);
  glUniform4fv(uFog_, 1, glm::value_ptr(fog_));

  opaque_.clear();
  transparent_.clear();
  // These three fill what the loop below reads: the roots and grips of the figures, which meshes
  // are blades, and the sample points with the fades. All must be ready before the first mesh is
  // queued.
  poseFigures(world, index, distance);
  keepBladeLooks(index);
  seeThePlayer(world, index, cam);
  for (std::size_t mi = 0; mi < index.meshes.size(); ++mi) {
    const SceneIndex::Mesh& m = index.meshes[mi];
    MeshRenderer* r = m.renderer;
    const Color color = r->drawColor();
    if (color.w <= 0.0f || !r->isActiveAndEnabled()) continue;
    auto prim = static_cast<int>(r->primitive);
    // The mesh tables have five entries, so a primitive value outside them is skipped.
    if (prim < 0 || prim > 4) continue;
    Mat4 model = r->object().transform().localToWorld();
    if (m.figure >= 0) {
      // In the figure's hand: the held object's origin sits in the grip.
      FigureState& st = figures_[static_cast<std::size_t>(m.figure)];
      if (!st.drawn) continue;
      // Read from the right: the mesh goes to the world, from there into its holder's space, and
      // then to the hand. Its place within the held object stays, while the holder's own transform
      // is replaced by the grip of the drawn pose.
      model = st.root * st.grip * m.holder->transform().worldToLocal() * model;
      if (bladeLooks_[mi].blade) {
        Color c = color;
        c.w *= st.fade;
        addBlade(model, c, !bladeLooks_[mi].ownGuard, glm::length(Vec3(model[3]) - eye_), st);
        continue;
      }
    }
    Vec3 pos(model[3]);
    float d = glm::length(pos - eye_);
    // The largest scale serves as a rough radius: a box 20 m long whose centre is 130 m away
    // passes a limit of 120 m, as 130 - 20 is 110. Planes reach 5 units from their centre, for
    // which this would be too small, so they are not tested.
    if (r->primitive != MeshRenderer::Primitive::Plane) {
      Vec3 sc = r->object().transform().lossyScale();
      float radius = std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)});
      if (d - radius > distance) continue;
    }
    // Far off, round shapes need fewer sides.
    const Mesh* mesh = d > kCoarseBeyond ? &coarseMeshes_[prim] : &meshes_[prim];
    Item item{mesh, model, color, 0.0f, d, r->material.get()};
    // Called once at most per mesh and frame, because each call moves the fade on by one step.
    // Things already see-through and things in a hand are left as they are.
    if (m.figure < 0 && color.w >= 0.999f) item.color.w *= sceneryFade(mi, r->primitive, model);
    (item.color.w < 0.999f ? transparent_ : opaque_).push_back(item);
  }
  // Ready only now, because each mesh of the loop may have added its bits.
  framing_.hidden = static_cast<float>(std::popcount(hiddenSamples_)) / static_cast<float>(kSamples);
  // Near to far: what lies behind a drawn pixel is not shaded again.
  std::sort(opaque_.begin(), opaque_.end(),
            [](const Item& a, const Item& b) { return a.distance < b.distance; });
  // What is solid needs no blending: a software renderer saves reading back each pixel.
  glDisable(GL_BLEND);
  for (const Item& it : opaque_) drawItem(it);
  if (sky) drawSky(*sky, eye_, std::min(farClip * 0.9f, std::max(distance * 1.5f, 1.0f)));
  glEnable(GL_BLEND);
  if (drawsShadows(quality)) drawShadows(world, index);
  drawSightZones(world.presentation());
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });
  // Far to near, each see-through item blends over what lies behind it. They test depth against
  // the solid scene but do not write it, so that overlapping ones do not cut each other out.
  glDepthMask(GL_FALSE);
  for (const Item& it : transparent_) drawItem(it);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);

  // After the queue loop for the blades, and before the effects are updated and drawn, so that a
  // burst begun here can show in this frame.
  swingEffects(world, index);
  fx_.update(index, world.time().deltaTime);
  const Mat4 camRot = glm::toMat4(cam ? cam->object().transform().rotation() : lookRotation(-fallbackEye));
  fx_.draw(viewProj_, eye_, Vec3(camRot[0]), Vec3(camRot[1]), static_cast<float>(world.time().time));
  glUseProgram(0);
}

void GlRenderer::seeThePlayer(World& world, const SceneIndex& index, const Camera* camera) {
  framing_ = Framing{};
  hiddenSamples_ = 0;
  // Real time, so that scenery also clears the view while the game runs slowly.
  fadeDt_ = world.time().unscaledDeltaTime;
  if (fadesFor_ != index.generation()) {
    // A spark or a popup coming or going collects the scene again: what was
    // faded stays faded, found by its renderer (few ever are).
    faded_.clear();
    for (std::size_t i = 0; i < fades_.size() && i < fadedOf_.size(); ++i) {
      if (fades_[i] < 1.0f) faded_.push_back({fadedOf_[i], fades_[i]});
    }
    fadesFor_ = index.generation();
    fades_.assign(index.meshes.size(), 1.0f);
    fadedOf_.resize(index.meshes.size());
    for (std::size_t i = 0; i < index.meshes.size(); ++i) {
      fadedOf_[i] = index.meshes[i].renderer;
      for (const auto& [renderer, fade] : faded_) {
        if (renderer == fadedOf_[i]) fades_[i] = fade;
      }
    }
  }
  const PlayerController* pc = index.player();
  seeing_ = pc != nullptr;
  // Without a player the framing stays empty, and sceneryFade, seeing the flag, lets faded scenery
  // return to full.
  if (!pc) return;
  float stature = 1.0f;
  for (const SceneIndex::FigureEntry& f : index.figures) {
    if (&f.figure->object() == &pc->object()) stature = f.figure->resolvedLook().stature;
  }
  feet_ = pc->transform().position();
  // Points over the body, as the eye sees it: a few columns across, from the shins to the head.
  Vec3 across = glm::cross(Vec3{0.0f, 1.0f, 0.0f}, feet_ - eye_);
  // Looking straight down, the cross product vanishes and has no direction to normalise; x does
  // then.
  across = glm::length(across) > 1e-4f ? glm::normalize(across) : Vec3{1.0f, 0.0f, 0.0f};
  // The rows run from 0.2 to 1.7 m for a stature of 1, the columns stand 0.17 m apart with column
  // 1 on the body's middle line.
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      samples_[static_cast<std::size_t>(row * kColumns + col)] =
          feet_ + Vec3{0.0f, (0.2f + 1.5f * static_cast<float>(row) / (kRows - 1)) * stature, 0.0f} +
          across * (0.17f * static_cast<float>(col - 1));
    }
  }
  framing_.player = screenBox(feet_, 1.85f * stature, framing_.playerMin, framing_.playerMax);
  // The enemy the player fights: the one the camera frames, else the nearest hunting him.
  const OrbitCamera* orbit = camera ? camera->object().getComponent<OrbitCamera>() : nullptr;
  const SceneObject* o = orbit ? orbit->opponent.get() : nullptr;
  float nearest = 8.0f;
  for (const SceneIndex::Enemy& e : index.enemies) {
    // With an orbit camera its opponent is final, even if it has none, so the search skips
    // everybody. Otherwise the nearest living enemy within 8 m whose target is the player is
    // taken.
    if (orbit || !e.ai || !e.ai->isActiveAndEnabled() || e.ai->target.get() != &pc->object() ||
        e.character->isDead)
      continue;
    const float d = glm::distance(e.character->transform().position(), feet_);
    if (d < nearest) {
      nearest = d;
      o = &e.character->object();
    }
  }
  if (o) {
    Vec2 lo, hi;
    if (screenBox(o->transform().position(), 1.85f * o->transform().lossyScale().y, lo, hi)) {
      const Vec2 c = (lo + hi) * 0.5f;
      // An opponent counts as framed when the middle of its box is on the screen; a box that
      // merely reaches in from the side does not.
      if (c.x >= 0.0f && c.y >= 0.0f && c.x < static_cast<float>(screenW_) &&
          c.y < static_cast<float>(screenH_)) {
        framing_.opponent = true;
        framing_.opponentMin = lo;
        framing_.opponentMax = hi;
      }
    }
  }
}

// Moves one mesh's fade a step towards see-through or solid and returns it. A mesh hides the
// player if it blocks the line from the eye to at least one sample point.
float GlRenderer::sceneryFade(std::size_t mesh, MeshRenderer::Primitive p, const Mat4& model) {
  if (mesh >= fades_.size()) return 1.0f;
  float& fade = fades_[mesh];
  bool hides = false;
  if (seeing_ && p != MeshRenderer::Primitive::Plane) {
    const Vec3 c0(model[0]), c1(model[1]), c2(model[2]);
    const float tall =
        p == MeshRenderer::Primitive::Box || p == MeshRenderer::Primitive::Sphere ? 1.0f : 2.0f;
    // Half the sum of the three side lengths is never less than the distance to a corner, so this
    // bound errs on the large side: 3.5 for a box of 4 by 2 by 1, whose corner is 2.29 away.
    // Capsules and cylinders are 2 high before scaling.
    const float radius = 0.5f * (glm::length(c0) + tall * glm::length(c1) + glm::length(c2));
    const float top = model[3].y + 0.5f * (std::abs(c0.y) + tall * std::abs(c1.y) + std::abs(c2.y));
    // What the player stands on hides nothing of him.
    if (top > feet_.y + 0.15f) {
      const Vec3 mid = feet_ + Vec3{0.0f, 0.9f, 0.0f};
      Vec3 onSight, centre(model[3]), same;
      // A cheap test before the matrix inverse: the mesh's centre must come near the line from the
      // eye to the player's middle. The 1.1 m below make room for the samples lying around that
      // middle.
      closest(eye_, mid, centre, centre, onSight, same);
      if (glm::distance(onSight, centre) < radius + 1.1f) {
        const Mat4 inv = glm::inverse(model);
        // One bit for each sample, so kSamples must not exceed 32.
        std::uint32_t blocked = 0;
        for (int i = 0; i < kSamples; ++i) {
          if (crosses(p, inv, eye_, samples_[static_cast<std::size_t>(i)])) blocked |= 1u << i;
        }
        hides = blocked != 0;
        if (hides) ++framing_.faded;
        // Solid enough to see, it hides those points.
        if (fade > 0.5f) hiddenSamples_ |= blocked;
      }
    }
  }
  const float step = kFadePace * fadeDt_;
  // At 60 frames a second the step is 0.1, and going from solid to 0.22 takes about 0.13 s. Both
  // ends are clamped, so a long frame cannot overshoot.
  fade = hides ? std::max(kFaded, fade - step) : std::min(1.0f, fade + step);
  return fade;
}

void GlRenderer::keepBladeLooks(const SceneIndex& index) {
  if (bladeLooksFor_ == index.generation()) return;
  bladeLooksFor_ = index.generation();
  bladeLooks_.assign(index.meshes.size(), BladeLook{});
  for (std::size_t i = 0; i < index.meshes.size(); ++i) {
    const SceneIndex::Mesh& m = index.meshes[i];
    if (m.figure < 0 || m.renderer->primitive != MeshRenderer::Primitive::Box) continue;
    // Long along the blade's axis (+z of the hand): a sword's blade.
    const Vec3 sc = m.renderer->object().transform().lossyScale();
    // The length must be at least four times the larger of the other two sides: 0.04 by 0.05 by
    // 0.9 passes, as 0.9 exceeds 0.2.
    if (std::abs(sc.z) < 4.0f * std::max(std::abs(sc.x), std::abs(sc.y))) continue;
    bladeLooks_[i].blade = true;
    for (const SceneIndex::Mesh& other : index.meshes) {
      // Another mesh under the same holder is taken for the sword's own hilt, and addBlade then
      // leaves out its round guard.
      if (&other != &m && other.holder == m.holder) bladeLooks_[i].ownGuard = true;
    }
  }
}

// Replaces the plain box by a sword and notes the blade's ends for swingEffects. Only the box's
// place, directions and length are used; width and thickness are fixed below.
void GlRenderer::addBlade(const Mat4& model, Vec4 color, bool guard, float d, FigureState& holder) {
  // The box's axes: x across the flat, y the width (edge up), z the length.
  const Vec3 centre(model[3]);
  const Vec3 x = glm::normalize(Vec3(model[0]) + 1e-7f), y = glm::normalize(Vec3(model[1]) + 1e-7f),
             z = Vec3(model[2]);
  const float len = glm::length(z);
  const Vec3 dir = z / std::max(len, 1e-4f);
  const Vec3 base = centre - dir * (len * 0.5f), tip = centre + dir * (len * 0.5f);
  holder.blade = true;
  holder.bladeBase = base;
  holder.bladeTip = tip;
  // Builds a matrix from the blade's axes, each stretched by its size, with `at` as the centre of
  // the unit mesh.
  auto frame = [&](Vec3 at, Vec3 size) {
    Mat4 m(1.0f);
    m[0] = Vec4(x * size.x, 0.0f);
    m[1] = Vec4(y * size.y, 0.0f);
    m[2] = Vec4(dir * size.z, 0.0f);
    m[3] = Vec4(at, 1.0f);
    return m;
  };
  auto add = [&](MeshRenderer::Primitive p, const Mat4& m, Vec4 c) {
    Item it{&meshes_[static_cast<int>(p)], m, c, 0.0f, d};
    (c.w < 0.999f ? transparent_ : opaque_).push_back(it);
  };
  const float width = 0.045f, thick = 0.012f;
  // Leaves room for the point, a square turned by 45 degrees about x and centred on the end of the
  // flat. With a length of 1 the flat ends at 0.9685 and the corner of the square reaches 0.991.
  // Its sides along y and z are equal, so the turn does not skew it.
  const float body = len - width * 0.7f;
  // The flat of the blade, its bright edge, and the point.
  add(MeshRenderer::Primitive::Box, frame(base + dir * (body * 0.5f), {thick, width, body}), color);
  const Vec4 edge{std::min(color.x * 1.35f + 0.15f, 1.0f), std::min(color.y * 1.35f + 0.15f, 1.0f),
                  std::min(color.z * 1.35f + 0.15f, 1.0f), color.w};
  add(MeshRenderer::Primitive::Box,
      frame(base + dir * (body * 0.5f) + y * (width * 0.45f), {thick * 1.2f, width * 0.18f, body}), edge);
  Mat4 point = frame(base + dir * body, {thick, width * 0.7f, width * 0.7f});
  point = point * glm::rotate(Mat4(1.0f), glm::radians(45.0f), Vec3{1.0f, 0.0f, 0.0f});
  add(MeshRenderer::Primitive::Box, point, color);
  // The hilt: a round guard (unless the sword brings its own), the wrapped grip and the pommel.
  const Vec4 wrap{0.12f, 0.09f, 0.08f, color.w}, metal{0.55f, 0.45f, 0.25f, color.w};
  const Vec3 hilt = base - dir * 0.11f;
  if (guard) {
    // The quarter turn lays the cylinder's axis along the blade. As the mesh is 2 high, the guard
    // is 2.4 cm thick, and the grip below is 22 cm long, which is why its centre lies 11 cm behind
    // the base.
    Mat4 g = frame(base, {0.1f, 0.08f, 0.012f});
    g = g * glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3{1.0f, 0.0f, 0.0f});
    add(MeshRenderer::Primitive::Cylinder, g, metal);
  }
  Mat4 grip = frame(hilt, {0.034f, 0.034f, 0.11f});
  grip = grip * glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3{1.0f, 0.0f, 0.0f});
  add(MeshRenderer::Primitive::Cylinder, grip, wrap);
  add(MeshRenderer::Primitive::Sphere, frame(base - dir * 0.23f, {0.04f, 0.04f, 0.04f}), metal);
}

float GlRenderer::verticalFov(float fovDegrees, float aspect, float uprightDegrees) {
  // A window narrower than it is high sees across as much as a square one,
  // so a fighter's surroundings stay in sight on a phone held upright; a
  // camera may keep it narrower, so that the fighter stays large.
  const float fovY = glm::radians(std::clamp(fovDegrees, 5.0f, 170.0f));
  if (aspect >= 1.0f || aspect <= 0.0f) return fovY;
  // Widens the vertical angle until the horizontal one equals `fovY`: 60 degrees at an aspect of
  // 0.5 become about 98. An upright limit of 75 brings that down to 75, but a limit below the
  // normal angle cannot narrow the view further than that angle.
  float wide = std::min(2.0f * std::atan(std::tan(fovY * 0.5f) / aspect), glm::radians(150.0f));
  if (uprightDegrees > 0.0f) wide = std::min(wide, std::max(fovY, glm::radians(uprightDegrees)));
  return wide;
}

bool GlRenderer::worldToScreen(Vec3 p, Vec2& out) const {
  // Uses the camera of the last draw. A w near or below zero means at or behind the eye, where
  // dividing would mirror the point onto the screen.
  Vec4 c = viewProj_ * Vec4(p, 1.0f);
  if (c.w <= 0.01f) return false;
  Vec3 ndc = Vec3(c) / c.w;
  // y is turned over, since screen rows count downwards: a point at the view's top edge gets 0.
  // Points beside the screen still return true with positions outside it, while points beyond the
  // far plane return false although `out` is set.
  out = Vec2{(ndc.x * 0.5f + 0.5f) * static_cast<float>(screenW_),
             (0.5f - ndc.y * 0.5f) * static_cast<float>(screenH_)};
  return ndc.z <= 1.0f;
}

}  // namespace sf
