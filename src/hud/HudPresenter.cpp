/*
 * Gathers what the HUD needs from the world's components and writes it into a Presentation.
 * present() runs collect() first when the world's structure version has changed, since the cached
 * raw pointers could otherwise point at removed components. It then picks the active player and
 * passes on to cues(), targets() and alert(). Health, refused attacks and target totals are
 * remembered between calls, so that drops and progress can be measured against earlier frames.
 */
#include "hud/HudPresenter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "enemies/trainingLevel.h"
#include "level/levelController.h"
#include "level/shooterGameController.h"
#include "platform/audio.h"
#include "platform/packages/Character.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/PlayerController.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "powers/PowerKeys.h"
#include "scripting/OnEnterExitEvent.h"

namespace sf {

namespace {

// Returns null when no entry is active, so callers must test the result.
template <class T>
T* firstActive(const std::vector<T*>& list) {
  for (T* c : list) {
    if (c->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

// Just the name is lowered, so lowerWord must already be in lower case.
bool nameHas(std::string_view name, std::string_view lowerWord) {
  return std::search(name.begin(), name.end(), lowerWord.begin(), lowerWord.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         }) != name.end();
}

// How far inside a sight zone's reach the player stands: 0 well clear, 1 at its edge.
float nearness(const SphereCollider& zone, Vec3 player) {
  const Transform& t = zone.transform();
  const Vec3 sc = t.lossyScale();
  // The largest axis scale sets the reach, and abs keeps it positive under a mirrored scale.
  const float r = zone.radius * std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)});
  Vec3 d = t.transformPoint(zone.center) - player;
  // Height is dropped, so a player above or below the zone counts as if level with it.
  d.y = 0.0f;
  // Falls from 1 at the edge to 0 about 1.5 radii further out. With r = 4, a distance of 7 gives 1
  // - 3 / 6.01, about 0.5. The 0.01 keeps the divisor above zero when r is 0.
  return std::clamp(1.0f - (glm::length(d) - r) / (1.5f * r + 0.01f), 0.0f, 1.0f);
}

}  // namespace

HudPresenter::HudPresenter() {
  all_.reserve(8192);
  targets_.reserve(4);
}

// Rebuilds the lists from scratch but leaves targets_ standing, because its totals must outlive a
// change of structure.
void HudPresenter::collect(World& world, Presentation& out) {
  version_ = world.structureVersion();
  ++out.generation;
  all_.clear();
  world.findObjectsOfType(all_, true);
  games_.clear();
  levels_.clear();
  trainings_.clear();
  players_.clear();
  melee_.clear();
  characters_.clear();
  out.sightZones.clear();
  out.keyedButtons.clear();
  out.timer.reset();
  bool elemental = false, timeOrDragon = false;
  for (Component* c : all_) {
    if (auto* g = dynamic_cast<shooterGameController*>(c)) {
      games_.push_back(g);
    } else if (auto* l = dynamic_cast<levelController*>(c)) {
      levels_.push_back(l);
      // The first level that has a timer text supplies it; later ones are ignored.
      if (!out.timer && l->levelTimerText) out.timer = l->levelTimerText;
    } else if (auto* tl = dynamic_cast<trainingLevel*>(c)) {
      trainings_.push_back(tl);
    } else if (auto* pc = dynamic_cast<PlayerController*>(c)) {
      players_.push_back(pc);
    } else if (auto* m = dynamic_cast<MeleeInput*>(c)) {
      melee_.push_back(m);
    } else if (auto* ch = dynamic_cast<Character*>(c)) {
      characters_.push_back(ch);
    } else if (auto* keys = dynamic_cast<PowerKeys*>(c)) {
      for (std::size_t i = 0; i < keys->buttons.size(); ++i) {
        // Keys run on from firstKey, counted from 1: with firstKey 4, the button at index 1 gets
        // Power1 + 4. The range test below drops results outside the power actions before the
        // cast.
        const int action = Input::Power1 + keys->firstKey - 1 + static_cast<int>(i);
        if (keys->buttons[i] && action >= Input::Power1 && action <= Input::Power5)
          out.keyedButtons.push_back({keys->buttons[i], static_cast<Input::Action>(action)});
      }
    } else if (auto* zone = dynamic_cast<OnEnterExitEvent*>(c)) {
      if (zone->onEnter.hasCall("playerEnteredInEnemyCheckRadius")) {
        if (auto* sphere = zone->object().getComponent<SphereCollider>()) out.sightZones.emplace_back(sphere);
      }
    } else if (auto* b = dynamic_cast<Button*>(c)) {
      // Esc presses the pause button: the game controller's pause key clicks it.
      if (b->onClick.hasCall("pauseGame") || b->onClick.hasCall("pauseMenu", 2))
        out.keyedButtons.push_back({Ref<Button>(b), Input::Pause});
    }
    // Stands outside the chain above, so components matched there are checked too. "time" and
    // "dragon" count just in names that also hold "power".
    if (const ClassInfo* cls = c->classInfo(); cls && nameHas(cls->name, "power")) {
      elemental = true;
      if (nameHas(cls->name, "time") || nameHas(cls->name, "dragon")) timeOrDragon = true;
    }
  }
  // A level with power buttons of its own needs no circles: its power keys press them.
  const bool ownButtons =
      std::any_of(out.keyedButtons.begin(), out.keyedButtons.end(),
                  [](const Presentation::KeyedButton& k) { return k.action != Input::Pause; });
  out.powerButtons = ownButtons ? 0 : timeOrDragon ? 5 : elemental ? 3 : 0;

  // A level seen for the first time starts with its current count as total; a known one keeps the
  // total it has.
  for (const levelController* l : levels_) {
    auto it = std::find_if(targets_.begin(), targets_.end(), [&](const Targets& t) { return t.level == l; });
    if (it == targets_.end()) targets_.push_back({l, l->enemiesToKill});
  }
  // Drops entries of levels that are gone, as targets() reads through these pointers.
  std::erase_if(targets_, [&](const Targets& t) {
    return std::find(levels_.begin(), levels_.end(), t.level) == levels_.end();
  });
}

void HudPresenter::present(World& world, Presentation& out) {
  if (version_ != world.structureVersion()) collect(world, out);
  player_ = firstActive(players_);

  const shooterGameController* game = firstActive(games_);
  using State = shooterGameController::GameState;
  // Without an active game controller the level counts as in play and not paused.
  out.playing = !game || game->currentState == State::isGamePlay;
  out.paused = game && game->currentState == State::isPause;
  SceneObject* stick = game ? game->joyStickButton.get() : nullptr;
  if (out.stick.get() != stick) out.stick = game ? game->joyStickButton : Ref<SceneObject>();

  cues(world, out);
  targets(out);
  alert(world, out);
}

void HudPresenter::cues(World& world, Presentation& out) {
  // A drop in the player's health, whatever the vibration setting.
  const Character* ch = nullptr;
  const MeleeInput* melee = nullptr;
  if (player_) {
    for (const Character* c : characters_) {
      if (&c->object() == &player_->object()) ch = c;
    }
    for (const MeleeInput* m : melee_) {
      if (&m->object() == &player_->object()) melee = m;
    }
  }
  // A change of character just takes a new baseline; otherwise a switch from 100 health to a
  // character with 60 would read as a hit.
  if (ch != watched_) {
    watched_ = ch;
    lastHealth_ = ch ? ch->currentHealth : 0.0f;
  } else if (ch) {
    // The margin hides rounding noise: 50 to 49.9995 gives no cue, 50 to 45 gives one. The
    // baseline follows healing too, so a later drop is measured from the new height.
    if (ch->currentHealth < lastHealth_ - 0.001f && !ch->isDead) ++out.hurt;
    lastHealth_ = ch->currentHealth;
  }

  // An attack refused for want of stamina, seen and heard.
  if (melee != watchedMelee_) {
    watchedMelee_ = melee;
    lastRefused_ = melee ? melee->attacksRefused : 0;
  } else if (melee && melee->attacksRefused > lastRefused_) {
    // Catching up in one step means several refusals between two frames give a single cue and
    // sound.
    lastRefused_ = melee->attacksRefused;
    ++out.refused;
    world.audio().play("no_stamina", 0.7f, false);
  }
}

// What is left to cut down: the marked targets, or the training's goal.
void HudPresenter::targets(Presentation& out) {
  const levelController* level = firstActive(levels_);
  float most = level ? level->enemiesToKill : 0.0f;
  for (Targets& t : targets_) {
    // Keeps the highest count seen: a mission that starts at 10 and is down to 7 shows 7/10, and
    // one raised to 12 shows 12 as its total.
    t.total = std::max(t.total, t.level->enemiesToKill);
    if (t.level == level) most = t.total;
  }
  // -1 stands for no goal and leaves the objective line blank, unlike 0, which means the goal is
  // met.
  int left = -1, total = 0;
  if (level && level->isKillsLimited) {
    // Rounds up, so 2.5 still shows as 3 and the count reaches 0 just when nothing is left.
    left = std::max(0, static_cast<int>(std::ceil(level->enemiesToKill)));
    total = std::max(left, static_cast<int>(std::ceil(most)));
  } else if (const trainingLevel* training = firstActive(trainings_);
             training && training->numberOfEnemiesToKill > 0) {
    total = training->numberOfEnemiesToKill;
    left = std::max(0, total - training->count);
  }
  // The text is rebuilt just when a number has changed.
  if (left == out.targetsLeft && total == out.targetsTotal) return;
  out.targetsLeft = left;
  out.targetsTotal = total;
  char line[48] = "";
  if (left == 0) {
    std::snprintf(line, sizeof line, "All targets down");
  } else if (left > 0) {
    std::snprintf(line, sizeof line, "Targets %d/%d", left, total);
  }
  out.objective = line;
}

// The stealth alert rises as the player nears a watching guard.
void HudPresenter::alert(World& world, Presentation& out) {
  const levelController* level = firstActive(levels_);
  out.stealth = level && level->isStealthMission;
  float alert = 0.0f;
  if (player_ && out.stealth) {
    const Vec3 p = player_->transform().position();
    // The nearest zone in proportion to its reach decides, not the sum of them; empty or inactive
    // zones are passed over.
    for (const Ref<SphereCollider>& zone : out.sightZones) {
      if (zone && zone->isActiveAndEnabled()) alert = std::max(alert, nearness(*zone, p));
    }
  }
  // Eases towards the new value by 8 times the frame time: at 1/60 s it covers about 0.13 of the
  // gap. The cap at 1 stops long frames from overshooting. Outside stealth the target is 0, so an
  // old alert fades out.
  out.alert += (alert - out.alert) * std::min(1.0f, world.time().unscaledDeltaTime * 8.0f);
}

}  // namespace sf
