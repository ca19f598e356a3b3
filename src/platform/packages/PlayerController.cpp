/*
 * Moves the player's body from stick and buttons. update() picks the heading from the camera,
 * handles jump and roll, sums the walking or rolling step and any push into one planar
 * displacement, and gives it to motor_ in a single move. The motor's grounded flag, left by the
 * previous move, decides whether jump() and roll() may start, and its new value decides whether a
 * locomotion animation may play. Local time scales the step, so a frozen player does nothing.
 */
#include "platform/packages/PlayerController.h"

#include <cmath>

#include "platform/animator.h"
#include "platform/packages/Character.h"
#include "platform/packages/CutscenePlayer.h"
#include "platform/packages/LocalClock.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/OrbitCamera.h"
#include "platform/render.h"
#include "platform/world.h"

namespace sf {

namespace {
// The order must match the Locomotion enum, which indexes both these names and the ids read from
// them.
constexpr const char* kLocomotionNames[] = {"Idle", "Walk", "Run", "Sprint"};
constexpr float kPushSeconds = 0.25f;

// Turns by the shorter way, at most maxDelta: from 350 to 10 the difference is 20, not -340.
// Adding 540 keeps the fmod argument from going negative for differences down to -540.
float yawToward(float current, float target, float maxDelta) {
  float d = std::fmod(target - current + 540.0f, 360.0f) - 180.0f;
  if (std::fabs(d) <= maxDelta) return target;
  return current + (d > 0.0f ? maxDelta : -maxDelta);
}
}  // namespace

void PlayerController::jump() {
  if (!motor_.grounded || isRolling) return;
  Character* ch = object().getComponent<Character>();
  // Death is tested before stamina is spent, and a jump that cannot be paid for does not happen.
  if (ch && (ch->isDead || !ch->spendStamina(jumpStaminaCost))) return;
  motor_.jump(jumpSpeed);
  if (ch) ch->playAnimation("Jump");
}

void PlayerController::roll() {
  if (!motor_.grounded || isRolling) return;
  Character* ch = object().getComponent<Character>();
  if (ch && (ch->isDead || !ch->spendStamina(rollStaminaCost))) return;
  // update() sets the direction before calling; a direct call reuses the last roll's direction, or
  // the facing if there has been none.
  if (glm::length(rollDir_) < 0.5f) rollDir_ = transform().forward();
  rollDir_.y = 0.0f;
  // A facing that points straight up or down has no level part, and normalizing it would divide by
  // zero.
  if (glm::length(rollDir_) < 1e-4f) rollDir_ = kForward;
  rollDir_ = glm::normalize(rollDir_);
  rollLeft_ = rollDuration;
  isRolling = true;
  if (ch) ch->playAnimation("Roll");
}

void PlayerController::applyMotorSettings() {
  motor_.radius = capsuleRadius;
  motor_.height = capsuleHeight;
  motor_.stepHeight = stepHeight;
  motor_.gravity = gravity;
  motor_.mask = static_cast<LayerMask>(groundMask);
}

void PlayerController::created() {
  applyMotorSettings();
  cameras_.reserve(8);
}

void PlayerController::started() {
  // viewCamera_ is set only if the scene assigned no camera, so an assigned one is not replaced
  // when the view switches.
  if (!cameraTransform) {
    viewCamera_ = true;
    findViewCamera();
  }
}

// If neither search finds a camera, cameraTransform is left as it was.
void PlayerController::findViewCamera() {
  if (Camera* best = Camera::view(world(), cameras_)) {
    cameraTransform = &best->object();
  } else if (OrbitCamera* orbit = world().findObjectOfType<OrbitCamera>()) {
    cameraTransform = &orbit->object();
  }
}

void PlayerController::setLocomotionState(Locomotion l) {
  Animator* a = animator_.get(world(), [this] { return object().getComponentInChildren<Animator>(); });
  if (!a) return;
  // Ids belong to one controller generation and are read again when it changes.
  if (statesFor_ != a->controllerGeneration()) {
    for (int i = 0; i < kLocomotions; ++i) locomotionStates_[i] = a->stateId(kLocomotionNames[i]);
    // stateId may have read the controller just now.
    statesFor_ = a->controllerGeneration();
  }
  // Only a locomotion state (or none yet) gives way: attacks, hurts and rolls play out.
  bool moving = a->currentState().empty();
  for (const int id : locomotionStates_) moving = moving || a->isInState(id);
  const int id = locomotionStates_[l];
  // Skipping the state that is already playing keeps this per-frame call from restarting it; a
  // state the animator lacks is skipped too.
  if (!moving || id < 0 || a->isInState(id)) return;
  a->play(id);
}

void PlayerController::update() {
  applyMotorSettings();

  float dt = world().time().deltaTime * LocalClock::scaleFor(object(), clock_);
  if (dt <= 0.0f) return;
  // A camera placed after us (a rig attached later) is picked up within half
  // a second; a view switched off for another, at once.
  if (viewCamera_) {
    SceneObject* cam = cameraTransform.get();
    // The modulo limits the full search to every 30th frame while the present camera is still
    // active.
    if (!cam || !cam->activeInHierarchy() || world().frame() % 30 == 0) findViewCamera();
  } else if (!cameraTransform && world().frame() % 30 == 0) {
    // An assigned camera that is gone is replaced through started(), which from then on follows
    // the scene's view.
    started();
  }
  const Input& in = world().input();
  Character* ch = object().getComponent<Character>();
  MeleeInput* melee = object().getComponent<MeleeInput>();

  // Stick to world direction, relative to the camera's heading.
  Vec3 fwd = kForward;
  if (SceneObject* cam = cameraTransform.get()) {
    fwd = cam->transform().forward();
    fwd.y = 0.0f;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : kForward;
  }
  // The heading turned a quarter to the right: forward (0, 0, 1) gives right (1, 0, 0).
  Vec3 right{fwd.z, 0.0f, -fwd.x};
  // While a cutscene has the view the fighter waits for it.
  const bool held = lockMovement || CutscenePlayer::anyPlaying(world());
  Vec2 stick = held ? Vec2{0.0f} : in.move;
  // Capped because a diagonal of two full axes has length 1.41. Tilt only picks the gait; dir is
  // normalized, so diagonals are no faster.
  float tilt = std::min(1.0f, glm::length(stick));
  Vec3 dir = fwd * stick.y + right * stick.x;
  if (glm::length(dir) > 1e-4f) dir = glm::normalize(dir);

  if (!held && in.pressed[Input::Jump]) jump();
  if (!held && in.pressed[Input::Roll]) {
    // Below a tilt of 0.1 the stick counts as at rest, and the roll goes where the body faces.
    rollDir_ = tilt > 0.1f ? dir : transform().forward();
    roll();
  }

  Vec3 planar{0.0f};
  Locomotion anim = Idle;
  if (isRolling) {
    // A roll keeps the direction it began with, and the stick is ignored until rollLeft_ runs out;
    // the defaults cover about 7 * 0.6 = 4.2 m.
    planar = rollDir_ * rollSpeed * dt;
    rollLeft_ -= dt;
    if (rollLeft_ <= 0.0f) isRolling = false;
    speed = rollSpeed;
  } else {
    float target = 0.0f;
    if (tilt > 0.1f) {
      target = tilt <= 0.5f ? walkSpeed : runSpeed;
      anim = tilt <= 0.5f ? Walk : Run;
      if (in.held[Input::Sprint] && tilt > 0.5f && ch && ch->currentStamina > 0.0f) {
        // Asks for no more than is left, so the last scrap is spent as well; at zero the sprint
        // drops to a run.
        ch->spendStamina(std::min(ch->currentStamina, sprintStaminaPerSecond * dt));
        target = sprintSpeed;
        anim = Sprint;
      }
    }
    // Swinging or guarding, the fighter still steps where the stick points.
    if (melee && (melee->isAttacking || melee->isBlocking)) target = std::min(target, walkSpeed);
    speed = target;
    if (target > 0.0f) {
      planar = dir * target * dt;
      Vec3 e = transform().eulerAngles();
      float yaw = glm::degrees(std::atan2(dir.x, dir.z));
      transform().setEulerAngles({0.0f, yawToward(e.y, yaw, turnSpeed * dt), 0.0f});
    }
  }
  if (pushLeft_ > 0.0f) {
    // The last step is cut to the time left so the shares add up to the whole push: frames of 0.1
    // s give 0.4, 0.4 and 0.2 of it.
    const float step = std::min(dt, pushLeft_);
    planar += push_ * (step / kPushSeconds);
    pushLeft_ -= step;
  }
  // Called even when planar is zero, since falling and the grounded flag depend on the motor too.
  motor_.move(object(), planar, dt);
  isGrounded = motor_.grounded;
  // Off the ground or in a roll, the animation already playing is left alone.
  if (!isRolling && isGrounded) setLocomotionState(speed > 0.0f ? anim : Idle);
}

// A new push replaces whatever remains of the last. It is added apart from the stick's step, so it
// also moves a player whose movement is locked.
void PlayerController::knockBack(Vec3 push) {
  push.y = 0.0f;
  push_ = push;
  pushLeft_ = kPushSeconds;
}

void PlayerController::reflect(ClassBuilder<PlayerController>& c) {
  c.field("walkSpeed", &PlayerController::walkSpeed)
      .field("runSpeed", &PlayerController::runSpeed)
      .field("sprintSpeed", &PlayerController::sprintSpeed)
      .field("turnSpeed", &PlayerController::turnSpeed)
      .field("jumpSpeed", &PlayerController::jumpSpeed)
      .field("rollSpeed", &PlayerController::rollSpeed)
      .field("rollDuration", &PlayerController::rollDuration)
      .field("jumpStaminaCost", &PlayerController::jumpStaminaCost)
      .field("rollStaminaCost", &PlayerController::rollStaminaCost)
      .field("sprintStaminaPerSecond", &PlayerController::sprintStaminaPerSecond)
      .field("capsuleRadius", &PlayerController::capsuleRadius)
      .field("capsuleHeight", &PlayerController::capsuleHeight)
      .field("stepHeight", &PlayerController::stepHeight)
      .field("gravity", &PlayerController::gravity)
      .field("groundMask", &PlayerController::groundMask)
      .field("cameraTransform", &PlayerController::cameraTransform)
      .field("lockMovement", &PlayerController::lockMovement)
      .field("isGrounded", &PlayerController::isGrounded)
      .field("isRolling", &PlayerController::isRolling)
      .field("speed", &PlayerController::speed)
      .op("jump", &PlayerController::jump)
      .op("roll", &PlayerController::roll);
}

}  // namespace sf
