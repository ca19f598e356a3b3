/*
 * Checks the rules that turn stored preference values into game state: the first-run fill, the
 * mappings from numbers to settings, and the settings panel. The tests that need a store write it
 * first, then call the rule or build the panel, and read the result back from the store, the
 * device or the objects' active flags. That order matters for the panel, which takes its starting
 * look from the store in the step that build() runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/prefs.h"
#include "platform/world.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/SettingsManager.h"
#include "support/game_world.h"

namespace sf {

namespace {

class ProfileTest : public test::GameTest {
 protected:
  // Looks the store up through the world on each call, so the tests seed and read the same store
  // as the code under test.
  Prefs& prefs() { return world->prefs(); }
};

// The return value tells whether the fill ran: true on an empty store, false once "FirstTime" is
// there. Keys that must stay absent are checked with hasKey, since getInt alone can't tell a
// missing key from a stored default.
TEST_F(ProfileTest, FirstRunFillsACleanProfileExactly) {
  EXPECT_TRUE(Profile::firstRunInitialisation(*world));
  const std::pair<const char*, int> expected[] = {
      {"FirstTime", 1},
      {"cash", 1000},
      {"Sound", 1},
      {"levelsCleared", 1},
      {"graphicsValue", 1},
      {"vibrate", 1},
      {"player1Purchased", 1},
      {"player1SwordBought0", 1},
  };
  for (const auto& [key, value] : expected) {
    EXPECT_TRUE(prefs().hasKey(key)) << key;
    EXPECT_EQ(prefs().getInt(key), value) << key;
  }
  for (const char* absent :
       {"player2Purchased", "player2SwordBought0", "finished", "killsCount", "LoadLevel"}) {
    EXPECT_FALSE(prefs().hasKey(absent)) << absent;
  }
  // A second start changes nothing.
  EXPECT_FALSE(Profile::firstRunInitialisation(*world));
  // Cash would be 2000 here if the second start had granted the starting sum again.
  EXPECT_EQ(prefs().getInt("cash"), 1000);
}

// The starting sum is added to the balance, not written over it: 250 + 1000 = 1250.
TEST_F(ProfileTest, FirstRunAddsToCashAlreadyThere) {
  prefs().setInt("cash", 250);
  Profile::firstRunInitialisation(*world);
  EXPECT_EQ(prefs().getInt("cash"), 1250);
}

// "FirstTime" is the mark. Without it the fill runs again in full, whatever other keys exist, and
// cash still ends at a single grant of 1000.
TEST_F(ProfileTest, ARunCutOffBeforeTheMarkIsStartedAgain) {
  // Only the first settings made it to the store.
  prefs().setInt("Sound", 1);
  prefs().setInt("levelsCleared", 1);
  EXPECT_TRUE(Profile::firstRunInitialisation(*world));
  EXPECT_EQ(prefs().getInt("player1Purchased"), 1);
  EXPECT_EQ(prefs().getInt("player1SwordBought0"), 1);
  EXPECT_EQ(prefs().getInt("cash"), 1000);
}

// With the mark set the fill is skipped, so "Sound" stays absent. The volume still gets applied,
// and an absent value counts as off.
TEST_F(ProfileTest, InitialisedProfileWithoutSoundStartsMuted) {
  prefs().setInt("FirstTime", 1);
  Profile::firstRunInitialisation(*world);
  EXPECT_EQ(world->device().listenerVolume(), 0.0f);
  EXPECT_FALSE(prefs().hasKey("Sound"));
}

// Both limits belong to the lower step: 0.7 still reads 1 and 0.71 reads 2, while 0.3 reads 0 and
// 0.31 reads 1.
TEST(ProfileRules, SliderReading) {
  const std::pair<float, int> cases[] = {{0.71f, 2}, {0.7f, 1}, {0.31f, 1}, {0.3f, 0}, {0.0f, 0}, {1.0f, 2}};
  for (auto [v, g] : cases) EXPECT_EQ(Profile::sliderReading(v), g) << v;
}

// Just 0 and 1 have settings of their own. Other values, negative ones included, take those of 2,
// so -1 gives quality 2 and not 0.
TEST(ProfileRules, GraphicsValueToSettings) {
  struct Case {
    int g;
    int quality;
    bool sky;
    float slider;
  };
  const Case cases[] = {
      {0, 0, false, 0.0f}, {1, 1, true, 0.5f}, {2, 2, true, 1.0f}, {5, 2, true, 1.0f}, {-1, 2, true, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(Profile::qualityLevel(c.g), c.quality) << c.g;
    EXPECT_EQ(Profile::skyShown(c.g), c.sky) << c.g;
    EXPECT_EQ(Profile::sliderPosition(c.g), c.slider) << c.g;
  }
}

// Exactly 1 means on; 2 and -1 are off like 0, so a test for non-zero would break this.
TEST(ProfileRules, SoundAndFlags) {
  EXPECT_EQ(Profile::soundVolume(1), 1.0f);
  for (int off : {0, 2, -1}) {
    EXPECT_EQ(Profile::soundVolume(off), 0.0f);
    EXPECT_FALSE(Profile::isOn(off));
  }
  // The player index counts from 0 but the key counts from 1, while the sword index goes in
  // unchanged: (1, 10) gives "player2SwordBought10".
  EXPECT_EQ(keys::swordBought(0, 2), "player1SwordBought2");
  EXPECT_EQ(keys::swordBought(1, 10), "player2SwordBought10");
}

// Element 0 is active for the value 1 and element 1 for anything else, as the 2 shows.
TEST_F(ProfileTest, IndicatorPairAndVibration) {
  std::vector<Ref<SceneObject>> pair{&world->createObject("On"), &world->createObject("Off")};
  Profile::setIndicatorPair(1, pair);
  EXPECT_TRUE(pair[0]->activeSelf());
  EXPECT_FALSE(pair[1]->activeSelf());
  Profile::setIndicatorPair(2, pair);
  EXPECT_FALSE(pair[0]->activeSelf());
  EXPECT_TRUE(pair[1]->activeSelf());
  Profile::setIndicatorPair(1, {});  // no elements: nothing to do

  for (auto [v, vibrates] : {std::pair{1, true}, {0, false}, {2, false}}) {
    prefs().setInt("vibrate", v);
    // The device's count keeps growing through the loop, so each round compares the difference.
    const int before = world->device().vibrationCount();
    EXPECT_EQ(Profile::vibrate(*world), vibrates);
    EXPECT_EQ(world->device().vibrationCount() - before, vibrates ? 1 : 0);
  }
}

class SettingsPanelTest : public ProfileTest {
 protected:
  // The panel is built dormant so that its references are set before its start code uses them;
  // wake() and one step then run that code. Each call makes a new panel and new objects, and
  // earlier ones stay in the world.
  SettingsManager& build() {
    SceneObject& root = world->createDormant("Panel", nullptr);
    auto& s = root.addComponent<SettingsManager>();
    s.vibrateYES = &world->createObject("Yes");
    s.vibrateNO = &world->createObject("No");
    s.gLow = &world->createObject("Low");
    s.gMed = &world->createObject("Med");
    s.gHigh = &world->createObject("High");
    root.wake();
    world->step(1.0f / 60.0f);
    return s;
  }
  // Joins a letter for each active marker, so two lit at once give "LM" and fail a comparison with
  // "L".
  static std::string shown(const SettingsManager& s) {
    return std::string(s.gLow->activeSelf() ? "L" : "") + (s.gMed->activeSelf() ? "M" : "") +
           (s.gHigh->activeSelf() ? "H" : "");
  }
};

// A stored 7 is out of range and shows as low.
TEST_F(SettingsPanelTest, StartShowsStoredChoice) {
  for (auto [stored, expected] : {std::pair{0, "L"}, {1, "M"}, {2, "H"}, {7, "L"}}) {
    prefs().setInt("graphicsVal", stored);
    EXPECT_EQ(shown(build()), expected) << stored;
  }
}

// The choice is stored under "graphicsVal", a different key from the "graphicsValue" of the first
// run. An out-of-range 7 is stored as 0, and the device's quality level must stay as it was before
// the calls.
TEST_F(SettingsPanelTest, GraphicsChoiceStoresWithoutQuality) {
  SettingsManager& s = build();
  const int quality = world->device().qualityLevel();
  for (auto [x, stored] : {std::pair{2, 2}, {1, 1}, {0, 0}, {7, 0}}) {
    s.GraphicsManager(x);
    EXPECT_EQ(prefs().getInt("graphicsVal"), stored);
  }
  EXPECT_EQ(shown(s), "L");
  EXPECT_EQ(world->device().qualityLevel(), quality);
}

// With 0 stored the YES object shows, and with 1 the NO object; each toggle flips the stored value
// and swaps the two.
TEST_F(SettingsPanelTest, VibrationControls) {
  prefs().setInt("vibrate", 0);
  SettingsManager& s = build();
  EXPECT_TRUE(s.vibrateYES->activeSelf());
  EXPECT_FALSE(s.vibrateNO->activeSelf());
  s.vibrateManager();
  EXPECT_EQ(prefs().getInt("vibrate"), 1);
  EXPECT_FALSE(s.vibrateYES->activeSelf());
  EXPECT_TRUE(s.vibrateNO->activeSelf());
  s.vibrateManager();
  EXPECT_EQ(prefs().getInt("vibrate"), 0);

  // Out of range: nothing moves, on start or on a toggle.
  prefs().setInt("vibrate", 2);
  // A new panel is needed because the stored value is applied at start. Its two objects keep the
  // active state they were created with.
  SettingsManager& odd = build();
  EXPECT_TRUE(odd.vibrateYES->activeSelf());
  EXPECT_TRUE(odd.vibrateNO->activeSelf());
  odd.vibrateManager();
  EXPECT_EQ(prefs().getInt("vibrate"), 2);
  EXPECT_TRUE(odd.vibrateYES->activeSelf());
}

}  // namespace
}  // namespace sf
