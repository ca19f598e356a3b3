#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sf {

class World;

// Screen shake on the camera it sits on: each shakeOnce adds a shake that fades
// in, then out, moving through deterministic noise at `roughness`; the sum is
// an offset added to the camera's pose after its controllers place it. A
// camera that nothing places afresh gets the offset moved on from last frame's.
class CameraShaker final : public Component {
 public:
  Vec3 positionInfluence{0.15f, 0.15f, 0.15f};
  Vec3 rotationInfluence{1.0f, 1.0f, 1.0f};  // degrees per unit of magnitude

  int activeShakes = 0;  // read only

  struct Request {
    float magnitude = 0.0f, roughness = 0.0f, fadeIn = 0.0f, fadeOut = 0.0f;
  };
  void shakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  // The arguments of the newest shakeOnce, as they came.
  const Request& lastRequest() const { return last_; }
  Vec3 positionOffset() const { return posOffset_; }
  Vec3 rotationOffset() const { return rotOffset_; }
  // Advances the shakes by dt and recomputes the offsets (public for tests).
  void advance(float dt);
  // Advances and applies the offset; `placedFresh` when a camera controller
  // has just set the pose (no old offset to take back).
  void step(bool placedFresh);
  // The shaker of the camera in view, else the scene's first, or nullptr.
  static CameraShaker* instance(World& world);
  // A controller (orbit camera, rig, cutscene) has just set the pose of
  // `camera`: its shaker, if any, adds this frame's offset.
  static void placedFresh(SceneObject& camera);

  void created() override;
  void lateUpdate() override;
  void disabled() override;
  static void reflect(ClassBuilder<CameraShaker>& c);

 private:
  struct Shake {
    float magnitude, roughness, fadeIn, fadeOut;
    float age = 0.0f;
    float tick = 0.0f;
    float seed = 0.0f;
  };
  std::vector<Shake> shakes_;
  Vec3 posOffset_{0.0f};
  Vec3 rotOffset_{0.0f};
  Vec3 appliedPos_{0.0f};
  Vec3 appliedRot_{0.0f};
  int count_ = 0;
  Request last_;
  long long freshFrame_ = -2;  // last frame a controller placed the camera
};

}  // namespace sf
