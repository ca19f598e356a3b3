/*
 * Stages the moment after a level's goal is met: banner, resting fighter and a camera circling
 * him. update() polls goalMet() and calls begin(), which sets won so that polling ends. begin()
 * also stores the fighter, camera and offset that lateUpdate() needs for the orbit.
 */
#include "level/VictoryPause.h"

#include <cmath>

#include "enemies/trainingLevel.h"
#include "level/levelController.h"
#include "level/shooterGameController.h"
#include "platform/packages/CameraController.h"
#include "platform/packages/Character.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/PlayerController.h"
#include "platform/render.h"

namespace sf {

void VictoryPause::reflect(ClassBuilder<VictoryPause>& c) {
  c.field("banner", &VictoryPause::banner)
      .field("turnSpeed", &VictoryPause::turnSpeed)
      .field("lookHeight", &VictoryPause::lookHeight)
      .field("won", &VictoryPause::won);
}

bool VictoryPause::goalMet() {
  World& w = world();
  const levelController* rules = rules_.get(w, [&w] { return w.findObjectOfType<levelController>(); });
  if (rules && rules->isKillsLimited && rules->enemiesToKill <= 0.0f) return true;
  const trainingLevel* t = training_.get(w, [&w] { return w.findObjectOfType<trainingLevel>(); });
  // Needs a goal above 0, or a training with 0 to kill and a count of 0 would be won at once.
  return t && t->numberOfEnemiesToKill > 0 && t->count >= t->numberOfEnemiesToKill;
}

void VictoryPause::update() {
  if (won || !goalMet()) return;
  const auto* game = world().findObjectOfType<shooterGameController>();
  // A goal met outside play is not lost: won stays false, so a later update tries again.
  if (game && game->currentState != shooterGameController::GameState::isGamePlay) return;
  begin();
}

void VictoryPause::begin() {
  won = true;
  if (SceneObject* b = banner.get()) b->setActive(true);
  // Won is won: the mission clock stops, so it cannot run out before the verdict.
  if (auto* rules = world().findObjectOfType<levelController>(); rules && rules->isTimeLimited)
    rules->cancelInvoke(&levelController::calculateTime);
  // The fighter who won: out of harm's way and at rest for the last look.
  std::vector<PlayerController*> players;
  world().findObjectsOfType(players);
  for (PlayerController* pc : players) {
    auto* body = pc->object().getComponent<Character>();
    // Takes the first living player with a Character and leaves the others alone.
    if (!body || body->isDead) continue;
    fighter_ = &pc->object();
    body->invulnerable = true;
    pc->lockMovement = true;
    if (auto* melee = pc->object().getComponent<MeleeInput>()) melee->lockInput = true;
    break;
  }
  SceneObject* fighter = fighter_.get();
  Camera* view = Camera::view(world(), cameras_);
  // Without a fighter or a view the win still stands, but camera_ stays unset here.
  if (!fighter || !view) return;
  camera_ = &view->object();
  // Switches the camera's own controllers off, leaving its placement to lateUpdate().
  for (const auto& c : view->object().components()) {
    if (auto* rig = dynamic_cast<CameraController*>(c.get())) rig->setEnabled(false);
  }
  // Starts the orbit from where the camera already is, so it doesn't jump.
  offset_ = view->transform().position() - fighter->transform().position();
}

void VictoryPause::lateUpdate() {
  SceneObject* cam = camera_.get();
  SceneObject* fighter = fighter_.get();
  const float dt = world().time().deltaTime;
  if (!won || !cam || !fighter || dt <= 0.0f) return;
  const float a = glm::radians(turnSpeed * dt);
  const float c = std::cos(a), s = std::sin(a);
  // Turns the offset about the vertical axis, keeping height and distance: a quarter turn takes
  // (0, 2, -4) to (-4, 2, 0).
  offset_ = {offset_.x * c + offset_.z * s, offset_.y, -offset_.x * s + offset_.z * c};
  const Vec3 centre = fighter->transform().position() + Vec3{0.0f, lookHeight, 0.0f};
  // Moves before aiming, since the look direction depends on the new position.
  cam->transform().setPosition(fighter->transform().position() + offset_);
  cam->transform().lookAt(centre);
}

}  // namespace sf
