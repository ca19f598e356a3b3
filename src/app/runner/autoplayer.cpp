#include "app/runner/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "combat/Tarn_Shield.h"
#include "enemies/DestinationManager.h"
#include "enemies/collisionDetector.h"
#include "enemies/destination.h"
#include "enemies/enemyController.h"
#include "level/levelController.h"
#include "level/shooterGameController.h"
#include "platform/input.h"
#include "platform/packages/AICharacter.h"
#include "platform/packages/Character.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/PlayerController.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "scripting/HintMini.h"

namespace sf {

namespace {
constexpr float kStrikeReach = 1.7f;  // close enough for the sword to land
constexpr float kEngageRange = 9.0f;  // a hostile this near is fought before any goal
constexpr float kCrowdRange = 5.0f;   // hostiles this near count toward a power
constexpr int kCrowdForPower = 3;
constexpr float kStealthMargin = 7.5f;  // kept from every hostile in a stealth mission
constexpr float kGoalReach = 1.0f;

Vec3 planar(Vec3 v) {
  v.y = 0.0f;
  return v;
}

Vec3 unitOr(Vec3 v, Vec3 fallback) {
  const float l = glm::length(v);
  return l > 1e-4f ? v / l : fallback;
}

Vec3 turned(Vec3 dir, float degrees) {
  const float r = glm::radians(degrees);
  const float c = std::cos(r), s = std::sin(r);
  return {dir.x * c + dir.z * s, 0.0f, -dir.x * s + dir.z * c};
}

bool huntsPlayer(const AICharacter& ai) {
  return std::find(ai.tagsToDetect.begin(), ai.tagsToDetect.end(), "Player") != ai.tagsToDetect.end();
}

// The goals of the scene under way, and which were reached: dropped with the scene.
struct Goals {
  struct Goal {
    Ref<SceneObject> object;  // empty once destroyed
    bool lead = false;        // for a follower: walked through to `aim`
    bool visited = false;
    bool aimed = false;
    Vec3 aim{0.0f};
  };
  std::vector<Goal> list;
};

// Winding up or striking: the moment to block or roll.
bool swinging(const AICharacter& ai) {
  return ai.state == AICharacter::State::WindUp || ai.state == AICharacter::State::Attack;
}
// Which swing this is: a wind-up belongs to the strike it leads to.
int swingNumber(const AICharacter& ai) {
  return ai.attacksStarted + (ai.state == AICharacter::State::WindUp ? 1 : 0);
}

float triggerRadius(const SceneObject& o) {
  if (const auto* s = o.getComponent<SphereCollider>()) return s->radius;
  return kGoalReach;
}
}  // namespace

Autoplayer::Autoplayer(Style style, std::uint64_t seed, unsigned powers)
    : style_(style), powers_(powers & ((1u << kPowerButtons) - 1u)), rng_(seed * 7919u + 17u) {
  hostiles_.reserve(64);
  scratch_.reserve(64);
  approachBias_ = rng_.range(-20.0f, 20.0f);
  sidestepSign_ = rng_.value() < 0.5f ? -1.0f : 1.0f;
}

bool Autoplayer::styleFromName(std::string_view name, Style& out) {
  if (name == "careful") {
    out = Style::Careful;
  } else if (name == "masher") {
    out = Style::Masher;
  } else if (name == "spender") {
    out = Style::Spender;
  } else {
    return false;
  }
  return true;
}

void Autoplayer::tap(World& world, int action) {
  world.input().set(static_cast<Input::Action>(action), true);
  tapAction_ = action;
}

void Autoplayer::drive(World& world) {
  Input& in = world.input();
  // Lift the finger from last frame's tap.
  if (tapAction_ >= 0) in.set(static_cast<Input::Action>(tapAction_), false);
  tapAction_ = -1;
  const float realDt = world.time().unscaledDeltaTime > 0.0f ? world.time().unscaledDeltaTime : 1.0f / 60.0f;
  if (dismissCard(world, realDt)) {
    in.move = Vec2{0.0f};
    return;
  }
  const float dt = realDt * world.time().timeScale;
  if (dt <= 0.0f) return;
  if (style_ == Style::Masher) {
    driveMasher(world, dt);
    return;
  }
  SceneObject* player = nullptr;
  std::vector<PlayerController*> controllers;
  world.findObjectsOfType(controllers);
  for (PlayerController* pc : controllers) {
    if (pc->isEnabled()) player = &pc->object();
  }
  if (!player) {
    in.move = Vec2{0.0f};
    in.set(Input::Block, false);
    return;
  }
  driveCareful(world, *player, dt);
}

bool Autoplayer::dismissCard(World& world, float realDt) {
  if (world.time().timeScale > 0.0f) {
    cardWait_ = -1.0f;
    return false;
  }
  auto* game = world.findObjectOfType<shooterGameController>();
  if (game && game->currentState != shooterGameController::GameState::isGamePlay) return false;
  HintMini* card = world.findObjectOfType<HintMini>();
  if (!card) return false;
  if (cardWait_ < 0.0f) cardWait_ = rng_.range(0.8f, 2.5f);  // reading it
  cardWait_ -= realDt;
  if (cardWait_ > 0.0f) return true;
  std::vector<Button*> buttons;
  card->object().getComponentsInChildren(buttons);
  for (Button* b : buttons) {
    if (b->interactable && b->click()) break;
  }
  cardWait_ = -1.0f;
  return true;
}

void Autoplayer::driveMasher(World& world, float dt) {
  Input& in = world.input();
  in.move = Vec2{0.0f, 1.0f};
  attackWait_ -= dt;
  if (attackWait_ <= 0.0f) {
    tap(world, Input::Attack);
    attackWait_ = rng_.range(0.06f, 0.25f);
  }
}

void Autoplayer::look(World& world, SceneObject& player) {
  hostiles_.clear();
  scratch_.clear();
  world.findObjectsOfType(scratch_);
  const Vec3 here = player.transform().position();
  for (AICharacter* ai : scratch_) {
    if (!ai->isEnabled() || !huntsPlayer(*ai)) continue;
    Character* body = ai->object().getComponent<Character>();
    if (!body || body->isDead) continue;
    const Vec3 at = ai->transform().position();
    hostiles_.push_back({ai, body, at, glm::length(planar(at - here))});
  }
  std::sort(hostiles_.begin(), hostiles_.end(),
            [](const Sight& a, const Sight& b) { return a.dist < b.dist; });
}

std::optional<Vec3> Autoplayer::nextGoal(World& world, Vec3 here) {
  // The places a level asks the player to reach: its destination and the
  // triggers that move its story on. Each counts once reached; one meant
  // for a companion is walked through, so the follower behind steps in.
  std::vector<Goals::Goal>& goals = world.sceneState<Goals>().list;
  auto consider = [&](SceneObject& o, bool lead) {
    auto it =
        std::find_if(goals.begin(), goals.end(), [&](const Goals::Goal& g) { return g.object.get() == &o; });
    if (it == goals.end()) goals.push_back({Ref<SceneObject>(&o), lead});
  };
  std::vector<destination*> dests;
  world.findObjectsOfType(dests);
  for (auto* d : dests) consider(d->object(), false);
  std::vector<DestinationManager*> stages;
  world.findObjectsOfType(stages);
  for (auto* d : stages) consider(d->object(), false);
  std::vector<collisionDetector*> triggers;
  world.findObjectsOfType(triggers);
  for (auto* d : triggers) {
    if (d->tagName == "Player" || d->tagName == "Companion") consider(d->object(), d->tagName == "Companion");
  }
  std::optional<Vec3> best;
  float bestD = 1e30f;
  for (Goals::Goal& g : goals) {
    const SceneObject* o = g.object.get();
    if (g.visited || !o || !o->activeInHierarchy()) continue;
    const Vec3 at = o->transform().position();
    if (g.lead && !g.aimed) {
      g.aim = at + unitOr(planar(at - here), kForward) * (triggerRadius(*o) + 2.5f);
      g.aimed = true;
    }
    const Vec3 aim = g.lead ? g.aim : at;
    const float d = glm::length(planar(aim - here));
    if (d <= (g.lead ? kGoalReach : std::max(kGoalReach, triggerRadius(*o) - 0.3f))) {
      g.visited = true;
      continue;
    }
    if (d < bestD) {
      bestD = d;
      best = aim;
    }
  }
  return best;
}

Vec2 Autoplayer::stickFor(const SceneObject& player, Vec3 dir, float tilt) const {
  Vec3 fwd = kForward;
  if (const auto* pc = player.getComponent<PlayerController>()) {
    if (const SceneObject* cam = pc->cameraTransform.get())
      fwd = unitOr(planar(cam->transform().forward()), kForward);
  }
  const Vec3 right{fwd.z, 0.0f, -fwd.x};
  return Vec2{glm::dot(dir, right), glm::dot(dir, fwd)} * tilt;
}

void Autoplayer::driveCareful(World& world, SceneObject& player, float dt) {
  Input& in = world.input();
  const Vec3 here = player.transform().position();
  auto* body = player.getComponent<Character>();
  auto* melee = player.getComponent<MeleeInput>();
  look(world, player);
  attackWait_ -= dt;
  powerWait_ -= dt;

  // A swing winding up at us: answer it after a reaction time, or not at all.
  const Sight* threat = nullptr;
  for (const Sight& h : hostiles_) {
    if (swinging(*h.ai) && h.ai->target.get() == &player && h.dist <= h.ai->attackRange + 0.8f) {
      threat = &h;
      break;
    }
  }
  if (!threat) {
    threat_ = nullptr;
    answer_ = Answer::None;
  } else if (const int swing = swingNumber(*threat->ai); threat->ai != threat_ || swing != threatSwing_) {
    threat_ = threat->ai;
    threatSwing_ = swing;
    // A newcomer's hands: not every swing is seen, nor seen in time.
    reactIn_ = rng_.range(0.1f, 0.35f);
    const float r = rng_.value();
    const bool canRoll = body && body->currentStamina >= 20.0f;
    answer_ = r < 0.2f ? Answer::Ignore : (r < 0.4f && canRoll ? Answer::Roll : Answer::Block);
  }
  reactIn_ -= dt;

  const bool stealth = [&] {
    auto* rules = world.findObjectOfType<levelController>();
    return rules && rules->isStealthMission;
  }();

  // Whom to fight, or where to go: whoever is after us (or the companion in
  // our care) first, then the level's next goal, then its targets, then
  // anyone left.
  const Sight* foe = nullptr;
  for (const Sight& h : hostiles_) {
    const SceneObject* victim = h.ai->target.get();
    const bool onUs = victim == &player || (victim && victim->compareTag("Companion"));
    if (h.dist <= 4.0f || (h.dist <= kEngageRange && onUs)) {
      foe = &h;
      break;
    }
  }
  const std::optional<Vec3> goal = nextGoal(world, here);
  if (!foe && !goal) {
    for (const Sight& h : hostiles_) {
      const auto* ec = h.ai->object().getComponent<enemyController>();
      if (ec && ec->amITarget) {
        foe = &h;
        break;
      }
    }
    if (!foe && !hostiles_.empty()) foe = &hostiles_.front();
  }
  Vec3 dir{0.0f};
  float tilt = 0.0f;
  bool fight = false;
  bool opening = true;  // the foe's guard does not face our blade
  // Unseen, only one already coming for us is fought; the watch is left be.
  if (stealth && foe && foe->ai->target.get() != &player) foe = nullptr;
  if (stealth && !foe) {
    if (goal) {
      dir = unitOr(planar(*goal - here), kForward);
      tilt = 1.0f;
      // Bend round every hostile's watch.
      for (const Sight& h : hostiles_) {
        if (h.dist > kStealthMargin + 3.0f || h.ai->target.get() == &player) continue;
        const Vec3 away = unitOr(planar(here - h.at), kForward);
        const float push = std::clamp((kStealthMargin + 3.0f - h.dist) / 3.0f, 0.0f, 1.5f);
        dir = unitOr(dir + away * push, dir);
      }
    }
  } else if (foe) {
    fight = true;
    const Vec3 to = unitOr(planar(foe->at - here), kForward);
    // A raised shield turned to us: work round to its open side, unless it
    // is swinging (then its guard is down).
    if (foe->ai->object().getComponentInChildren<Tarn_Shield>() && !swinging(*foe->ai)) {
      const Vec3 facing = planar(foe->ai->transform().forward());
      opening = glm::dot(facing, -to) < 0.2f;
    }
    if (foe->dist > kStrikeReach) {
      dir = foe->dist > 4.0f ? turned(to, approachBias_) : to;
      tilt = 1.0f;
    } else if (!opening) {
      dir = turned(to, 75.0f * sidestepSign_);
      tilt = 0.45f;
    } else {
      dir = to;
      tilt = 0.05f;  // below walking: only turns to it
    }
  } else if (goal) {
    dir = unitOr(planar(*goal - here), kForward);
    tilt = 1.0f;
  }

  // Something in the way: step aside for a moment.
  const float moved = glm::length(planar(here - lastPos_));
  lastPos_ = here;
  if (tilt > 0.5f && moved < 0.5f * dt) {
    stuckFor_ += dt;
  } else {
    stuckFor_ = 0.0f;
  }
  if (stuckFor_ > 0.6f) {
    stuckFor_ = 0.0f;
    sidestepLeft_ = rng_.range(0.5f, 1.2f);
    if (rng_.value() < 0.3f) sidestepSign_ = -sidestepSign_;
  }
  if (sidestepLeft_ > 0.0f) {
    sidestepLeft_ -= dt;
    dir = unitOr(turned(dir, 80.0f * sidestepSign_), dir);
    tilt = 1.0f;
  }

  bool block = false;
  if (threat && reactIn_ <= 0.0f) {
    const Vec3 to = unitOr(planar(threat->at - here), kForward);
    if (answer_ == Answer::Block) {
      block = true;
      dir = to;  // face the blow
      tilt = 0.3f;
    } else if (answer_ == Answer::Roll) {
      dir = turned(-to, rng_.range(-40.0f, 40.0f));
      tilt = 1.0f;
      in.move = stickFor(player, dir, tilt);
      tap(world, Input::Roll);
      answer_ = Answer::Ignore;
      in.set(Input::Block, false);
      return;
    }
  }
  in.set(Input::Block, block);
  in.move = glm::length(dir) > 0.0f ? stickFor(player, dir, tilt) : Vec2{0.0f};

  // A crowd: one power, then a breath before the next.
  int near = 0;
  for (const Sight& h : hostiles_) near += h.dist <= kCrowdRange ? 1 : 0;
  const int crowd = style_ == Style::Spender ? 1 : kCrowdForPower;
  if (!block && near >= crowd && powerWait_ <= 0.0f && powers_ != 0) {
    // The next power of the hand, now and then skipping one.
    int skip = rng_.value() < 0.3f ? 1 : 0;
    for (int k = 0; k < 2 * kPowerButtons; ++k) {
      nextPower_ = (nextPower_ + 1) % kPowerButtons;
      if ((powers_ >> nextPower_ & 1u) && skip-- <= 0) break;
    }
    tap(world, Input::Power1 + nextPower_);
    powerWait_ = rng_.range(1.5f, 3.0f);
    return;
  }

  if (!block && fight && opening && foe->dist <= kStrikeReach + 0.3f && attackWait_ <= 0.0f &&
      !(melee && melee->isAttacking) && (!body || body->currentStamina >= 12.0f)) {
    tap(world, Input::Attack);
    attackWait_ = rng_.range(0.0f, 0.2f);
  }
}

}  // namespace sf
