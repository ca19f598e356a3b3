#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/random.h"

namespace sf {

class World;
class SceneObject;
class AICharacter;
class Character;

// A stand-in for a player's finger, for measuring levels headless. Each
// frame before the world steps, drive() writes the same input the touch
// controls would: the stick, taps on attack, block, roll and the powers,
// and a tap on a tutorial card's button when one stops the game.
//
// Careful plays as a sensible newcomer: heads for the nearest hostile (or
// for the level's next goal when nobody is after it), strikes in reach,
// blocks or rolls when a blow winds up at it, keeps clear of enemies in a
// stealth mission and spends a power when three or more crowd in. Masher
// holds the stick forward and hammers attack. Spender is careful but spends
// a power whenever a hostile is near, for measuring what powers do to a
// fight; `powers` picks the power buttons it uses (bit k: power k+1). The seed sets reaction times,
// misses and rhythm, so runs over many seeds give rates, not one story.
class Autoplayer {
 public:
  enum class Style { Careful, Masher, Spender };
  static constexpr int kPowerButtons = 5;
  static constexpr unsigned kAllPowers = (1u << kPowerButtons) - 1u;

  Autoplayer(Style style, std::uint64_t seed, unsigned powers = kAllPowers);

  void drive(World& world);
  Style style() const { return style_; }

  // "careful", "masher" or "spender"; false for anything else.
  static bool styleFromName(std::string_view name, Style& out);

 private:
  struct Sight {
    AICharacter* ai;
    Character* body;
    Vec3 at;
    float dist;
  };

  void driveCareful(World& world, SceneObject& player, float dt);
  void driveMasher(World& world, float dt);
  // A tutorial card that stopped the game: tapped after a reading pause.
  bool dismissCard(World& world, float realDt);
  void look(World& world, SceneObject& player);
  std::optional<Vec3> nextGoal(World& world, Vec3 here);
  // The stick that moves the player along `dir` (world, planar) at `tilt`,
  // seen through the camera the player's controls follow.
  Vec2 stickFor(const SceneObject& player, Vec3 dir, float tilt) const;
  void tap(World& world, int action);

  Style style_;
  unsigned powers_;
  Random rng_;
  std::vector<Sight> hostiles_;
  std::vector<AICharacter*> scratch_;
  int tapAction_ = -1;  // action tapped this frame, released the next
  float cardWait_ = -1.0f;
  float attackWait_ = 0.0f;
  float powerWait_ = 0.0f;
  int nextPower_ = kPowerButtons - 1;  // the last one tapped
  // The blow being answered: whose, which swing, and how.
  const AICharacter* threat_ = nullptr;
  int threatSwing_ = -1;
  float reactIn_ = 0.0f;
  enum class Answer { None, Block, Roll, Ignore } answer_ = Answer::None;
  // Stuck against something: a sidestep for a moment.
  Vec3 lastPos_{0.0f};
  float stuckFor_ = 0.0f;
  float sidestepLeft_ = 0.0f;
  float sidestepSign_ = 1.0f;
  float approachBias_ = 0.0f;  // degrees off the straight line, per run
};

// The autoplayer a playtest started in this world (none: null); the runner
// drives it before each frame.
struct AutoplayerSlot {
  std::unique_ptr<Autoplayer> player;
};

}  // namespace sf
