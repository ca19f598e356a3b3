#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/physics.h"

namespace sf {

class World;
class Log;
class MeshRenderer;
class Animator;
class Camera;
class SceneObject;
struct ClassInfo;

// Draws the scene with OpenGL 3.3 core: every MeshRenderer as a lit
// primitive, characters posed by their animator state, a shadow blob under
// each character, the sky, from the active camera with the highest depth.
class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool init(World& world, Log& log);
  void shutdown();
  // Into a framebuffer of width x height; worldToScreen answers in a window
  // of screenW x screenH (they differ on high-density displays). `shake`
  // offsets the view a little (vibration pulse), 0 for none.
  void draw(World& world, int width, int height, int screenW, int screenH, float shake);

  // From the last draw: world point to window pixels; false when behind the camera.
  bool worldToScreen(Vec3 p, Vec2& out) const;
  const Mat4& viewProjection() const { return viewProj_; }

  // What a quality level draws.
  static float drawDistance(int qualityLevel);
  static bool drawsShadows(int qualityLevel) { return qualityLevel > 0; }

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;
  };
  struct Item {
    MeshRenderer* renderer;
    Mat4 model;
    Vec4 color;
    float flash;
    float distance;
  };
  enum class Pose { None, Attack, Block, Hurt, Death };

  void buildMesh(Mesh& m, const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices);
  void drawMesh(const Mesh& m, const Mat4& model, Vec4 color, int mode, float flash);
  void poseOf(const MeshRenderer& r, Mat4& model, float& flash) const;
  void drawSky(World& world, Vec3 eye, float far);
  void drawShadows(World& world);

  unsigned program_ = 0;
  int uModel_ = -1, uViewProj_ = -1, uNormalMat_ = -1, uColor_ = -1, uMode_ = -1, uLight_ = -1, uEye_ = -1,
      uFog_ = -1, uSkyTop_ = -1, uFlash_ = -1;
  Mesh meshes_[5];
  Mesh disc_;
  Mat4 viewProj_{1.0f};
  int width_ = 1, height_ = 1;
  int screenW_ = 1, screenH_ = 1;
  Vec3 eye_{0.0f};
  Vec4 fog_{0.0f};
  Vec4 skyTop_{0.2f, 0.35f, 0.7f, 1.0f};
  std::vector<MeshRenderer*> renderers_;
  std::vector<Animator*> animators_;
  std::vector<Camera*> cameras_;
  std::vector<RaycastHit> hits_;
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
};

}  // namespace sf
