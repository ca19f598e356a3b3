#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "app/window/FigureRig.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace sf {

class World;
class Log;
class Figure;
class SceneIndex;
struct Presentation;
class SkyDome;
struct AnimatorController;

// Draws the scene with OpenGL 3.3 core: every MeshRenderer as a lit
// primitive, every Figure as an articulated body posed by its animator's
// state with its weapons in hand, a shadow blob under each character, the
// sky, from the active camera with the highest depth.
class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool init(World& world, Log& log);
  void shutdown();
  // Before the world is replaced by another: drops what belonged to it.
  void forgetWorld();
  // Into a framebuffer of width x height; worldToScreen answers in a window
  // of screenW x screenH (they differ on high-density displays). `shake`
  // offsets the view a little (vibration pulse), 0 for none.
  void draw(World& world, const SceneIndex& index, int width, int height, int screenW, int screenH,
            float shake);

  // From the last draw: world point to window pixels; false when behind the camera.
  bool worldToScreen(Vec3 p, Vec2& out) const;
  const Mat4& viewProjection() const { return viewProj_; }
  // The colours a pixel shows where nothing was drawn: the clear colour and
  // the sky's horizon (equal without a sky), from the last draw.
  Vec4 clearColor() const { return clear_; }
  Vec4 horizonColor() const { return horizon_; }
  // Whether a drawn, solid surface lies just under a point: where a
  // character stands there must be ground to see.
  bool surfaceUnder(const SceneIndex& index, Vec3 feet) const;

  // What a quality level draws.
  static float drawDistance(int qualityLevel);
  static bool drawsShadows(int qualityLevel) { return qualityLevel > 0; }
  // The vertical field of view for a window of `aspect` (width / height).
  static float verticalFov(float fovDegrees, float aspect);

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;
  };
  struct Item {
    const Mesh* mesh;
    Mat4 model;
    Vec4 color;
    float flash;
    float distance;
    const Material* material = nullptr;  // its first texture drawn as stripes
  };
  // A figure's motion from frame to frame.
  struct FigureState {
    const Figure* figure = nullptr;
    const AnimatorController* controller = nullptr;
    const std::vector<FigureClip>* clips = nullptr;
    std::uint32_t entries = 0;
    bool seen = false;
    bool drawn = false;
    FigureClip clip;
    FigurePose from, shown;
    Mat4 root{1.0f}, grip{1.0f};
  };

  void buildMesh(Mesh& m, const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices);
  void drawMesh(const Mesh& m, const Mat4& model, Vec4 color, int mode, float flash);
  void drawItem(const Item& it);
  SkyDome* prepareSky(const SceneIndex& index);
  void drawSky(const SkyDome& sky, Vec3 eye, float far);
  void drawShadows(World& world, const SceneIndex& index);
  void drawSightZones(const Presentation& view);
  void keepFigureStates(const SceneIndex& index);
  void poseFigures(World& world, const SceneIndex& index, float distance);
  // State by state, what each state of a controller shows.
  const std::vector<FigureClip>& clipsOf(const AnimatorController& controller);

  unsigned program_ = 0;
  int uModel_ = -1, uViewProj_ = -1, uNormalMat_ = -1, uColor_ = -1, uMode_ = -1, uLight_ = -1, uEye_ = -1,
      uFog_ = -1, uSkyTop_ = -1, uFlash_ = -1, uStripe_ = -1, uStripeColor_ = -1;
  Mesh meshes_[5];
  Mesh coarseMeshes_[5];  // fewer sides: figure parts and what is far off
  Mesh disc_;
  Mat4 viewProj_{1.0f};
  int width_ = 1, height_ = 1;
  int screenW_ = 1, screenH_ = 1;
  Vec3 eye_{0.0f};
  Vec4 fog_{0.0f};
  Vec4 skyTop_{0.2f, 0.35f, 0.7f, 1.0f};
  Vec4 clear_{0.0f}, horizon_{0.0f};
  std::vector<RaycastHit> hits_;
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
  std::vector<FigurePart> parts_;
  std::vector<FigureState> figures_, scratchFigures_;
  std::uint64_t figuresFor_ = ~std::uint64_t{0};
  // Controllers belong to a world: forgetWorld() drops them (a deque keeps them in place).
  std::deque<std::pair<const AnimatorController*, std::vector<FigureClip>>> clipTables_;
};

}  // namespace sf
