#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sf {

class World;

// A surface look that renderers share: a colour and named texture slots,
// which the window draws as stripes across the mesh's x, moved by the slot's
// offset. A data asset: the component on a template's root, referenced as
// "template:NAME"; a change shows on every renderer using it, in every scene
// of the run, until something sets it back.
class Material final : public Component {
 public:
  struct TextureSlot {
    std::string name;
    Vec2 offset{0.0f};
    Vec2 tiling{1.0f};  // stripes per mesh width
    Color lineColor{1.0f};
    static void reflect(ClassBuilder<TextureSlot>& c);
  };
  Color color{1.0f};
  std::vector<TextureSlot> textures;

  // The slot of that name, or nullptr.
  TextureSlot* texture(std::string_view name);
  static void reflect(ClassBuilder<Material>& c);
};

// What the window draws for an object: a lit primitive in the object's pose
// and scale (unit size: box 1x1x1, sphere and cylinder diameter 1, capsule
// 1 wide and 2 high, plane 10x10 on XZ).
class MeshRenderer final : public Component {
 public:
  enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane };
  Primitive primitive = Primitive::Box;
  Color color{0.8f, 0.8f, 0.8f, 1.0f};
  bool castShadow = true;
  Ref<Material> material;  // shared look; empty: `color` alone

  Color drawColor() const { return material ? material->color : color; }
  static void reflect(ClassBuilder<MeshRenderer>& c);
};

// What the window draws as a cloud of small soft sprites (flames, frost,
// sparks, motes) coming from the object while it is active: `burst` at once
// when it becomes active, then `rate` a second. Each lives `lifetime` seconds
// of game time. Only shown: nothing in the game depends on it.
class ParticleEmitter final : public Component {
 public:
  // Where they start: within a sphere of `radius`, on a ring of `radius` on
  // the object's XZ plane, or at the centre heading into a cone about +z.
  enum class Shape { Sphere, Ring, Cone };
  Shape shape = Shape::Sphere;
  float rate = 20.0f;
  int burst = 0;
  float radius = 0.3f;    // times the object's scale
  float lifetime = 0.8f;  // seconds
  float speed = 1.0f;     // outwards (sphere, ring) or along the cone
  float spread = 0.3f;    // the cone's half angle in radians; for the others, the randomness of the heading
  Vec3 velocity{0.0f};    // added to each, in world space (a draft, rising heat)
  float gravity = 0.0f;   // downwards, metres per second squared; negative rises
  float drag = 0.0f;      // share of the speed lost per second
  float size = 0.2f;      // metres across, at birth and at the end
  float endSize = 0.05f;
  Color color{1.0f, 0.7f, 0.3f, 1.0f};
  Color endColor{1.0f, 0.2f, 0.05f, 0.0f};
  bool additive = true;  // glows (fire, sparks); off: covers what is behind (blood, snow)
  bool streak = false;   // drawn stretched along its motion (sparks)
  static void reflect(ClassBuilder<ParticleEmitter>& c);
};

// A short text the window shows over the object while the camera is near
// (what a pickup gives): `height` metres above it, within `range` metres.
class WorldLabel final : public Component {
 public:
  std::string text;
  Color color{1.0f};
  float height = 0.8f;
  float range = 14.0f;
  float fontSize = 22.0f;  // reference pixels
  static void reflect(ClassBuilder<WorldLabel>& c);
};

// A camera; the window renders from the active camera with the highest depth.
class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  // In a window higher than wide, at most this vertical field of view
  // (degrees); 0: as much across as a square window sees.
  float uprightFieldOfView = 0.0f;
  float nearClip = 0.1f;
  float farClip = 500.0f;
  int depth = 0;
  Color background{0.35f, 0.45f, 0.6f, 1.0f};
  static void reflect(ClassBuilder<Camera>& c);

  // The camera the scene is seen through: of `cameras`, the active one with
  // the highest depth, the first of equals; nullptr when none is active.
  static Camera* view(const std::vector<Camera*>& cameras);
  // The same of the world's cameras, listed into `scratch` (kept by the
  // caller, so a per-frame look-up allocates nothing).
  static Camera* view(const World& world, std::vector<Camera*>& scratch);
};

}  // namespace sf
