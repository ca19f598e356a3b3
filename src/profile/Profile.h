#pragma once

#include <vector>

#include "platform/object.h"

namespace sf {

class World;
class Prefs;
class SceneObject;
class Component;

// The profile's first-run initialisation and the settings rules that turn
// stored values into engine settings. Shared by the menu and the levels.
class Profile {
 public:
  // Menu start: fills a fresh profile, or applies the sound volume rule to a
  // profile that has been initialised. Returns true when it filled it.
  static bool firstRunInitialisation(World& world);

  // Rewarded-ad payout, polled each frame: once per "finished" = 1 it writes
  // "finished" back to 0 and pays the reward, in one commit. Returns true when
  // it paid.
  static bool payRewardedAd(Prefs& prefs);
  // Leaving a settings screen: the slider reading becomes the quality level
  // and is stored in "graphicsValue". Returns that graphics value.
  static int commitGraphics(World& world, float sliderValue);

  // A flag is on only when it is exactly 1.
  static bool isOn(int flag) { return flag == 1; }

  static float soundVolume(int sound) { return sound == 1 ? 1.0f : 0.0f; }
  static int qualityLevel(int graphics) { return graphics == 0 ? 0 : graphics == 1 ? 1 : 2; }
  static bool skyShown(int graphics) { return graphics != 0; }
  static float sliderPosition(int graphics) { return graphics == 0 ? 0.0f : graphics == 1 ? 0.5f : 1.0f; }
  static int sliderReading(float value) { return value > 0.7f ? 2 : value > 0.3f ? 1 : 0; }

  // A setting's stored value ("Sound", "vibrate", "graphicsValue"); a
  // profile that the menu's first run has not filled yet (a level started
  // directly) plays with the settings' first values, all 1.
  static int setting(const Prefs& prefs, const char* key);
  // Listener volume from "Sound".
  static void applySoundVolume(World& world);
  static void setListenerVolume(World& world, float volume);
  // Vibrates once when "vibrate" is 1; returns whether it did.
  static bool vibrate(World& world);
  // Quality level for a graphics value.
  static void applyQuality(World& world, int graphics);
  // The sky renderer's camera component and the sky dome; either may be empty.
  static void applySky(int graphics, Component* skyCamera, SceneObject* skyDome);
  // Element 0 shown and element 1 hidden when the flag is 1, the reverse
  // otherwise; missing elements are skipped.
  static void setIndicatorPair(int flag, const std::vector<Ref<SceneObject>>& pair);
  // A settings panel's sound switch: stores "Sound", sets the listener volume
  // and shows the panel's on/off pair.
  static void setSound(World& world, int sound, const std::vector<Ref<SceneObject>>& pair);
  // Its vibration switch: stores "vibrate" and shows the pair.
  static void setVibrate(World& world, int vibrate, const std::vector<Ref<SceneObject>>& pair);
};

}  // namespace sf
