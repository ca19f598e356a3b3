/*
 * Fills a fresh profile, pays out the rewarded ad, and turns settings into volume, quality, sky
 * and vibration. Nothing is held here between calls: the preference store carries the state. Sound
 * and vibration are read through setting(), which covers a profile that has not been filled yet.
 */
#include "profile/Profile.h"

#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"

namespace sf {

bool Profile::firstRunInitialisation(World& world) {
  Prefs& p = world.prefs();
  // Only the key's presence counts, not its value. The fresh path below stores the settings
  // without applying the volume.
  if (p.hasKey(keys::FirstTime)) {
    applySoundVolume(world);
    return false;
  }
  // One commit: a run cut off anywhere pays the gift once or not at all.
  auto tx = p.transaction();
  p.setInt(keys::FirstTime, 1);
  // Added rather than set, so cash already stored is kept: 200 becomes 1200.
  p.addInt(keys::Cash, keys::kFirstRunCash);
  p.setInt(keys::Sound, 1);
  p.setInt(keys::LevelsCleared, 1);
  p.setInt(keys::GraphicsValue, 1);
  p.setInt(keys::Vibrate, 1);
  p.setInt(keys::Player1Purchased, 1);
  p.setInt(keys::swordBought(0, 0), 1);
  return true;
}

bool Profile::payRewardedAd(Prefs& p) {
  if (p.getInt(keys::Finished) != 1) return false;
  auto tx = p.transaction();
  // Clearing the flag makes the next poll stop at the check above; with 500 cash, this one leaves
  // 800.
  p.setInt(keys::Finished, 0);
  p.addInt(keys::Cash, keys::kRewardedAdCash);
  return true;
}

int Profile::commitGraphics(World& world, float sliderValue) {
  // The comparisons are strict: 0.5 gives 1, 0.71 gives 2, and exactly 0.7f still gives 1.
  const int g = sliderReading(sliderValue);
  applyQuality(world, g);
  world.prefs().setInt(keys::GraphicsValue, g);
  return g;
}

int Profile::setting(const Prefs& prefs, const char* key) {
  // Both keys must be absent: a setting stored before the first run keeps its value, even 0.
  if (!prefs.hasKey(keys::FirstTime) && !prefs.hasKey(key)) return 1;
  return prefs.getInt(key);
}

void Profile::applySoundVolume(World& world) {
  setListenerVolume(world, soundVolume(setting(world.prefs(), keys::Sound)));
}

void Profile::setListenerVolume(World& world, float volume) {
  world.device().setListenerVolume(volume);
  world.audio().setMasterVolume(volume);
}

bool Profile::vibrate(World& world) {
  if (!isOn(setting(world.prefs(), keys::Vibrate))) return false;
  world.device().vibrate();
  return true;
}

void Profile::applyQuality(World& world, int graphics) {
  world.device().setQualityLevel(qualityLevel(graphics));
}

void Profile::applySky(int graphics, Component* skyCamera, SceneObject* skyDome) {
  const bool on = skyShown(graphics);
  if (skyCamera) skyCamera->setEnabled(on);
  if (skyDome) skyDome->setActive(on);
}

void Profile::setSound(World& world, int sound, const std::vector<Ref<SceneObject>>& pair) {
  world.prefs().setInt(keys::Sound, sound);
  // Any value but 1 is stored as given yet mutes: 2 gives volume 0.
  setListenerVolume(world, soundVolume(sound));
  setIndicatorPair(sound, pair);
}

void Profile::setVibrate(World& world, int vibrate, const std::vector<Ref<SceneObject>>& pair) {
  world.prefs().setInt(keys::Vibrate, vibrate);
  setIndicatorPair(vibrate, pair);
}

void Profile::setIndicatorPair(int flag, const std::vector<Ref<SceneObject>>& pair) {
  const bool on = isOn(flag);
  if (pair.size() > 0 && pair[0]) pair[0]->setActive(on);
  if (pair.size() > 1 && pair[1]) pair[1]->setActive(!on);
}

}  // namespace sf
