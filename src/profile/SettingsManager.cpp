/*
 * Keeps the in-level panel's objects in step with two stored preferences. On start it reads both
 * and shows the matching graphics marker and vibration object; the registered operations then
 * store a new value and switch the same objects. The graphics choice is only stored and shown
 * here, and no quality level is applied.
 */
#include "profile/SettingsManager.h"

#include "platform/prefs.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"

namespace sf {

void SettingsManager::reflect(ClassBuilder<SettingsManager>& c) {
  c.field("vibrateYES", &SettingsManager::vibrateYES)
      .field("vibrateNO", &SettingsManager::vibrateNO)
      .field("gLow", &SettingsManager::gLow)
      .field("gMed", &SettingsManager::gMed)
      .field("gHigh", &SettingsManager::gHigh)
      .op("GraphicsManager", &SettingsManager::GraphicsManager)
      .op("GraphicsStartManager", &SettingsManager::GraphicsStartManager)
      .op("vibrateManager", &SettingsManager::vibrateManager);
}

void SettingsManager::started() {
  GraphicsStartManager(world().prefs().getInt(keys::GraphicsVal));
  const int v = world().prefs().getInt(keys::Vibrate);
  // A stored value other than 0 or 1 matches neither branch and leaves both objects as they were.
  if (v == 0) {
    setActive(vibrateNO, false);
    setActive(vibrateYES, true);
  } else if (v == 1) {
    setActive(vibrateNO, true);
    setActive(vibrateYES, false);
  }
}

void SettingsManager::GraphicsManager(int x) {
  // Anything but 1 or 2 is stored as 0, so 5 selects low.
  const int stored = x == 2 ? 2 : x == 1 ? 1 : 0;
  world().prefs().setInt(keys::GraphicsVal, stored);
  GraphicsStartManager(stored);
}

void SettingsManager::GraphicsStartManager(int x) {
  // The three tests exclude each other, so one marker at most is on for any x.
  setActive(gLow, x != 1 && x != 2);
  setActive(gMed, x == 1);
  setActive(gHigh, x == 2);
}

void SettingsManager::vibrateManager() {
  const int v = world().prefs().getInt(keys::Vibrate);
  // The toggle starts from the stored value, not from what is shown: 0 becomes 1, and vibrateNO
  // replaces vibrateYES.
  if (v == 0) {
    setActive(vibrateNO, true);
    setActive(vibrateYES, false);
    world().prefs().setInt(keys::Vibrate, 1);
  } else if (v == 1) {
    setActive(vibrateNO, false);
    setActive(vibrateYES, true);
    world().prefs().setInt(keys::Vibrate, 0);
  }
}

}  // namespace sf
