#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "app/window/FightFx.h"
#include "app/window/FigureRig.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace sf {

class World;
class Log;
class Figure;
class SceneIndex;
struct Presentation;
class SkyDome;
class Camera;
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
  Vec3 eye() const { return eye_; }
  // The colours a pixel shows where nothing was drawn: the clear colour and
  // the sky's horizon (equal without a sky), from the last draw.
  Vec4 clearColor() const { return clear_; }
  Vec4 horizonColor() const { return horizon_; }
  // The fight as the last frame framed it, in window pixels: the player's
  // box and the share of it hidden by scenery (what fades out for the player
  // hides nothing), and the box of the enemy the player fights, when one is
  // in view.
  struct Framing {
    bool player = false;
    Vec2 playerMin{0.0f}, playerMax{0.0f};
    float hidden = 0.0f;
    int faded = 0;  // pieces of scenery drawn see-through for the player
    bool opponent = false;
    Vec2 opponentMin{0.0f}, opponentMax{0.0f};
  };
  const Framing& framing() const { return framing_; }
  // Whether a drawn, solid surface lies just under a point: where a
  // character stands there must be ground to see.
  bool surfaceUnder(const SceneIndex& index, Vec3 feet) const;

  // What a quality level draws.
  static float drawDistance(int qualityLevel);
  static bool drawsShadows(int qualityLevel) { return qualityLevel > 0; }
  // The vertical field of view for a window of `aspect` (width / height).
  // Upright, at most `uprightDegrees` when above 0.
  static float verticalFov(float fovDegrees, float aspect, float uprightDegrees = 0.0f);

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
    Vec3 flashColor{1.0f, 0.25f, 0.2f};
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
    float fade = 1.0f;       // 1 opaque; the dead fade out
    float deathTime = 0.0f;  // seconds down, in game time (a frozen body falls too)
    // Hit-stop: the pose holds `hold` more seconds and then catches up `lag`.
    float hold = 0.0f, lag = 0.0f;
    float struckFlash = 0.0f;  // seconds the struck body stays lit
    std::uint32_t blows = 0;   // its character's blows, as last seen
    // The blade in hand this frame, and its tip the frame before.
    bool blade = false;
    Vec3 bladeBase{0.0f}, bladeTip{0.0f}, lastTip{0.0f};
    // A blow of its swing the game has counted, waiting to meet the body.
    int strikes = -1;  // the figure struck
    float strikeWait = 0.0f;
    int strikeKind = 0;
    bool strikeHeavy = false, strikeKill = false;
    // Once the blade has met the body it goes no further: it springs back.
    bool struck = false;
    FigurePose contact;
    float contactK = 0.0f;
  };
  struct BladeLook {
    bool blade = false;     // a long box in a hand: drawn as a sword
    bool ownGuard = false;  // its holder carries other meshes (a guard of its own)
  };

  void warmUp();
  void sceneState();
  void buildMesh(Mesh& m, const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices);
  void drawMesh(const Mesh& m, const Mat4& model, Vec4 color, int mode, float flash,
                Vec3 flashColor = {1.0f, 0.25f, 0.2f});
  void drawItem(const Item& it);
  SkyDome* prepareSky(const SceneIndex& index);
  void drawSky(const SkyDome& sky, Vec3 eye, float far);
  void drawShadows(World& world, const SceneIndex& index);
  void drawSightZones(const Presentation& view);
  void keepFigureStates(const SceneIndex& index);
  void poseFigures(World& world, const SceneIndex& index, float distance);
  // New blows on the figures' characters: who struck whom, to be met in the drawn swing.
  void noticeBlows(const SceneIndex& index);
  // The swings: trails, glints, and blades meeting the bodies they hit.
  void swingEffects(World& world, const SceneIndex& index);
  void impact(FigureState& attacker, FigureState* victim, Vec3 at, Vec3 along, int kind, bool heavy,
              bool kill);
  // A sword in a hand, drawn as blade, edge, point, guard and grip.
  void addBlade(const Mat4& model, Vec4 color, bool guard, float distance, FigureState& holder);
  void keepBladeLooks(const SceneIndex& index);
  // Scenery between the eye and the player fades out; frames the fight.
  void seeThePlayer(World& world, const SceneIndex& index, const Camera* camera);
  // For one mesh of the scenery this frame: how solid it is drawn (it fades
  // while it stands between the eye and the player), noting what it hides.
  float sceneryFade(std::size_t mesh, MeshRenderer::Primitive p, const Mat4& model);
  bool screenBox(Vec3 feet, float height, Vec2& lo, Vec2& hi) const;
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
  std::vector<BladeLook> bladeLooks_;  // by index mesh
  std::uint64_t bladeLooksFor_ = ~std::uint64_t{0};
  FightFx fx_;
  std::vector<float> fades_;  // by index mesh: 1 drawn solid, down to kFaded when it hides the player
  std::vector<const MeshRenderer*> fadedOf_;  // whose fade each is
  std::vector<std::pair<const MeshRenderer*, float>> faded_;
  std::uint64_t fadesFor_ = ~std::uint64_t{0};
  Framing framing_;
  static constexpr int kRows = 6, kColumns = 3, kSamples = kRows * kColumns;
  std::array<Vec3, kSamples> samples_{};  // points of the player's body this frame
  std::uint32_t hiddenSamples_ = 0;
  bool seeing_ = false;
  Vec3 feet_{0.0f};
  float fadeDt_ = 0.0f;
  std::uint64_t figuresFor_ = ~std::uint64_t{0};
  // Controllers belong to a world: forgetWorld() drops them (a deque keeps them in place).
  std::deque<std::pair<const AnimatorController*, std::vector<FigureClip>>> clipTables_;
};

}  // namespace sf
