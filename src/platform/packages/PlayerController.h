#pragma once

#include <cstdint>
#include <vector>

#include "platform/cached_lookup.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/packages/CharacterMotor.h"
#include "platform/reflect.h"

namespace sf {

class LocalClock;
class Animator;
class Camera;
class Character;

// Player locomotion from world().input(): left stick relative to the camera,
// walk below half tilt, run above, sprint while the sprint action is held;
// turns toward the movement; jump and roll actions. Collides through
// CharacterMotor. Animator states "Idle", "Walk", "Run", "Sprint", "Jump", "Roll".
class PlayerController final : public Component {
 public:
  float walkSpeed = 2.0f;
  float runSpeed = 4.5f;
  float sprintSpeed = 7.0f;
  float turnSpeed = 720.0f;  // degrees per second
  float jumpSpeed = 7.0f;
  float rollSpeed = 7.0f;
  float rollDuration = 0.6f;
  float jumpStaminaCost = 10.0f;
  float rollStaminaCost = 15.0f;
  float sprintStaminaPerSecond = 10.0f;
  float capsuleRadius = 0.4f;
  float capsuleHeight = 1.8f;
  float stepHeight = 0.35f;
  float gravity = 20.0f;
  int groundMask = -1;  // layer bits the capsule collides with
  // Empty: the camera the scene is seen through (the active one with the
  // highest depth), followed when the view switches; none: world axes.
  Ref<SceneObject> cameraTransform;
  bool lockMovement = false;

  bool isGrounded = false;  // read only
  bool isRolling = false;   // read only
  float speed = 0.0f;       // read only: current planar speed

  void jump();
  void roll();
  // Pushed by a heavy blow: slides by `push` (horizontal) over a quarter second.
  void knockBack(Vec3 push);

  void created() override;
  void started() override;
  void update() override;
  static void reflect(ClassBuilder<PlayerController>& c);

 private:
  // The motor takes the body's fields, which a scene may change in play.
  void applyMotorSettings();
  enum Locomotion { Idle, Walk, Run, Sprint, kLocomotions };
  CachedLookup<LocalClock> clock_;
  CachedLookup<Animator> animator_;
  void setLocomotionState(Locomotion l);
  void findViewCamera();
  CharacterMotor motor_;
  bool viewCamera_ = false;  // cameraTransform was found, not set by the scene
  std::vector<Camera*> cameras_;
  Vec3 rollDir_{0.0f};
  float rollLeft_ = 0.0f;
  Vec3 push_{0.0f};
  float pushLeft_ = 0.0f;
  // The locomotion states' ids in the animator's controller, so a frame
  // compares numbers, not names.
  int locomotionStates_[kLocomotions] = {-1, -1, -1, -1};
  std::uint32_t statesFor_ = ~0u;  // the controller generation they were read in
};

}  // namespace sf
