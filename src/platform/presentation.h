#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/object.h"

namespace sf {

class World;
class SceneObject;
class Text;
class Button;
class SphereCollider;

// What a screen shows of the game besides the scene's own objects, as plain
// values the game fills at the end of every frame. The window reads this and
// never the game's classes, so each rule behind the HUD lives in the game.
struct Presentation {
  // No pause or end panel covers the level (a yard without one is always in
  // play): the HUD and the touch controls show only then.
  bool playing = true;
  bool paused = false;

  // What the mission still asks, shown under the timer ("Targets 1/2", "All
  // targets down"); empty, with targetsLeft -1, without a kill goal.
  std::string objective;
  int targetsLeft = -1;
  int targetsTotal = 0;
  // The level's clock label, which the window draws as m:ss.
  Ref<Text> timer;

  // A stealth mission's alert, 0 (far from every guard) to 1 (about to be
  // seen), shown when the level has sight zones.
  bool stealth = false;
  float alert = 0.0f;
  // Volumes that lose a stealth mission when the player steps in.
  std::vector<Ref<SphereCollider>> sightZones;

  // Cues so far: the window flashes or blinks on each new one.
  std::uint32_t hurt = 0;     // the player lost health
  std::uint32_t refused = 0;  // an attack was refused for want of stamina

  // The level's stick picture, which the on-screen stick sits on; empty for none.
  Ref<SceneObject> stick;
  // Scene buttons a key presses: the pause button (Pause) and the level's
  // power buttons (Power1..Power5).
  struct KeyedButton {
    Ref<Button> button;
    Input::Action action;
  };
  std::vector<KeyedButton> keyedButtons;
  // Power circles the touch controls offer, for a level without power buttons of its own.
  int powerButtons = 0;

  // Bumped whenever the zones, the keyed buttons and the timer are collected again.
  std::uint64_t generation = 0;
};

// Fills a world's presentation once a frame, after its step; the game installs one.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void present(World& world, Presentation& out) = 0;
};

}  // namespace sf
