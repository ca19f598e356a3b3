#pragma once

#include <cstdint>
#include <vector>

#include "platform/presentation.h"

namespace sf {

class Component;
class Character;
class MeleeInput;
class PlayerController;
class shooterGameController;
class levelController;
class trainingLevel;

// Turns the level's rules into what a screen shows: whether the level is in
// play, the targets left, the stealth alert, the player's hurt and refused
// cues (the refusal is heard too, headless or not), the stick picture, the
// buttons keys press and the power circles the level needs.
class HudPresenter final : public Presenter {
 public:
  HudPresenter();
  void present(World& world, Presentation& out) override;

 private:
  // Finds again what the scene holds, when components came or went.
  void collect(World& world, Presentation& out);
  void cues(World& world, Presentation& out);
  void targets(Presentation& out);
  void alert(World& world, Presentation& out);

  std::uint64_t version_ = ~std::uint64_t{0};
  std::vector<Component*> all_;
  std::vector<shooterGameController*> games_;
  std::vector<levelController*> levels_;
  std::vector<trainingLevel*> trainings_;
  std::vector<PlayerController*> players_;
  std::vector<MeleeInput*> melee_;
  std::vector<Character*> characters_;

  const PlayerController* player_ = nullptr;  // this frame's
  const Character* watched_ = nullptr;        // the player whose health drops are cues
  float lastHealth_ = 0.0f;
  const MeleeInput* watchedMelee_ = nullptr;
  int lastRefused_ = 0;
  struct Targets {
    const levelController* level;
    float total;  // the most the mission asked for: it counts down
  };
  std::vector<Targets> targets_;
};

}  // namespace sf
