// The window's sound: synthesized clips and the SDL2_mixer device.
// Built only with the window (SF_WINDOW).
#ifdef SF_WINDOW_TESTS
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string_view>

#include "app/window/ClipSynth.h"
#include "app/window/SdlAudio.h"
#include "platform/content_reader.h"
#include "platform/log.h"

namespace sf {
namespace {

// The clip names the content uses land on sounds that fit them.
TEST(ClipSynthTest, ContentNamesMapToFittingSounds) {
  // The names overlap on purpose, so the table pins which word wins: "shield_hit" is a shield
  // sound though it also holds "hit", "wall_hit" a thud, and "power_pickup" a pickup while
  // "fire_power" is fire. "ShieldBlock2" adds capitals and a trailing digit.
  struct Case {
    std::string_view clip, kind;
  } cases[] = {{"sword_hit", "hit"},
               {"flesh_hit", "hit"},
               {"sword_slice", "hit"},
               {"shield_hit", "shield"},
               {"shield_block", "shield"},
               {"ShieldBlock2", "shield"},
               {"blade_shield_clash", "shield"},
               {"sword_block", "block"},
               {"wall_hit", "thud"},
               {"swing", "swing"},
               {"dummy_hurt", "hurt"},
               {"dummy_death", "death"},
               {"footstep", "footstep"},
               {"power_pickup", "pickup"},
               {"fire_power", "fire"},
               {"snow_power", "frost"},
               {"shuriken_throw", "shuriken"},
               {"slow_motion", "slowmo"},
               {"dragon_strike", "dragon"},
               {"no_stamina", "denied"},
               {"mission_message", "chime"},
               {"pickup_herbs", "pickup"},
               {"level_clear", "victory"},
               {"game_over", "defeat"},
               {"click", "click"},
               {"demo_click", "click"},
               {"level_music", "music"},
               {"menu_music", "music_menu"},
               {"practise_music", "music_practise"},
               {"survival_music", "music_survival"},
               {"zombie_music", "music_zombie"},
               {"boss_music", "music_boss"},
               {"whatever", "blip"}};
  for (const Case& c : cases) EXPECT_EQ(ClipSynth::kindFor(c.clip), c.kind) << c.clip;
}

// Every clip the shipped scenes and templates name has a sound of its own
// kind: none falls through to the neutral blip.
TEST(ClipSynthTest, EveryClipTheContentNamesHasAFittingSound) {
  const char* env = std::getenv("SF_CONTENT_DIR");
  const std::filesystem::path content = env ? env : SF_DEFAULT_CONTENT_DIR;
  // The whole key must match. A prefix is allowed before the endings, so "hitClip2" counts, while
  // "sound" needs at least one digit. The "^" inside the group leaves room for no prefix, so
  // "click" matches and "onclick" does not.
  const std::regex clipKey(".*([Cc]lip[0-9]*|Music|[Ss]ound[0-9]+|^click)$");
  int seen = 0;
  // A std::function because the lambda calls itself by name and so captures itself by reference. A
  // node that is neither map nor list ends the recursion.
  std::function<void(const ContentNode&, const std::string&)> walk = [&](const ContentNode& n,
                                                                         const std::string& file) {
    if (n.isMap()) {
      for (const auto& kv : n.pairs()) {
        const std::string key = kv.key.text();
        if (kv.value.isScalar() && std::regex_match(key, clipKey)) {
          const std::string clip = kv.value.text();
          // An empty value names no clip, so it is neither counted nor checked.
          if (clip.empty()) continue;
          ++seen;
          EXPECT_NE(ClipSynth::kindFor(clip), "blip") << file << ": " << key << " " << clip;
        }
        walk(kv.value, file);
      }
    } else if (n.isList()) {
      for (const ContentNode& e : n) walk(e, file);
    }
  };
  Log log;
  for (const char* folder : {"scenes", "bases", "templates"}) {
    for (const auto& f : std::filesystem::directory_iterator(content / folder)) {
      if (f.path().extension() != ".yaml") continue;
      ContentReader reader(log, f.path().string());
      // A file that fails to parse ends the test here, as its clips could not be checked.
      ASSERT_TRUE(reader.parseFile(f.path()));
      walk(reader.document(), f.path().filename().string());
    }
  }
  // Guards against passing on nothing: if the key pattern stopped matching the content, the loop
  // would check no clip and still succeed.
  EXPECT_GT(seen, 5);
}

// Each mode plays music of its own.
TEST(ClipSynthTest, EveryModeHasItsOwnMusic) {
  const char* kinds[] = {"music",          "music_menu",   "music_practise",
                         "music_survival", "music_zombie", "music_boss"};
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    // Starting at i + 1 compares each pair once and no kind with itself: six kinds make 15
    // comparisons.
    for (std::size_t j = i + 1; j < std::size(kinds); ++j) {
      EXPECT_NE(ClipSynth::synthesize(kinds[i]), ClipSynth::synthesize(kinds[j]))
          << kinds[i] << " " << kinds[j];
    }
  }
}

TEST(ClipSynthTest, EveryKindIsAudibleAndAWellFormedWav) {
  for (std::string_view kind : ClipSynth::kinds()) {
    auto pcm = ClipSynth::synthesize(kind);
    ASSERT_FALSE(pcm.empty()) << kind;
    int peak = 0;
    // Widened to int before abs, so that a sample of -32768 gives 32768, which 16 bits cannot
    // hold.
    for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000) << kind;
    // The bound is strict: a peak at full scale, 32767, already counts as clipping.
    EXPECT_LT(peak, 32767) << kind << " clips";
    auto wav = ClipSynth::wavFile(pcm);
    // A 44-byte header, then two bytes a sample: 1000 samples make 2044 bytes. Asserted first
    // because the checks below read the first 12 bytes.
    ASSERT_EQ(wav.size(), 44 + pcm.size() * 2);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(wav.data()), 4), "RIFF");
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(wav.data()) + 8, 4), "WAVE");
  }
}

class SdlAudioTest : public ::testing::TestWithParam<bool> {
 protected:
  // Runs before the test body, so the driver is chosen before open() is called. The final 1
  // overwrites the value left by the previous parameter's run.
  void SetUp() override {
    // The dummy driver mixes without a sound card; "none" finds no device at all.
    setenv("SDL_AUDIODRIVER", GetParam() ? "dummy" : "none-such", 1);
  }
  Log log;
};

// With or without an output, the device keeps the contract the game relies
// on: loops play until stopped, every clip is recorded, bad names are refused.
TEST_P(SdlAudioTest, LoopsPlayUntilStoppedAndClipsAreRecorded) {
  SdlAudio audio("/nonexistent/content/audio", "/nonexistent/generated", log);
  // The parameter doubles as the expected result. A failed open() does not end the test, since the
  // calls below must work without an output too.
  EXPECT_EQ(audio.open(), GetParam());
  AudioDevice::Voice music = audio.play("level_music", 0.8f, true);
  AudioDevice::Voice hit = audio.play("sword_hit", 1.0f, false);
  AudioDevice::Voice bad = audio.play("../../etc/passwd", 1.0f, true);
  // Voice 0 is what the empty name gets below, so a started loop must have another number, even
  // with no device.
  EXPECT_NE(music, 0u);
  EXPECT_NE(hit, music);
  EXPECT_TRUE(audio.isPlaying(music));
  audio.stop(music);
  EXPECT_FALSE(audio.isPlaying(music));
  audio.stop(bad);
  EXPECT_EQ(audio.play("", 1.0f, false), 0u);
  // Four play() calls leave three records, in call order; only the first two are checked by name.
  ASSERT_EQ(audio.played().size(), 3u);
  EXPECT_EQ(audio.played()[0], "level_music");
  EXPECT_EQ(audio.played()[1], "sword_hit");
  // The refusal message is expected only when a device is open; the silent run makes no claim
  // about it.
  if (GetParam()) {
    EXPECT_TRUE(log.contains("audio clip name refused"));
  }
  audio.setMasterVolume(0.0f);
  EXPECT_EQ(audio.masterVolume(), 0.0f);
  // Volume is held to a top of 1: 3.0 reads back as exactly 1.0, while the 0.0 above is kept as
  // given.
  audio.setMasterVolume(3.0f);
  EXPECT_EQ(audio.masterVolume(), 1.0f);
}

// Bool() yields false and true, so each TEST_P runs once without an output and once with the dummy
// driver.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutOutput, SdlAudioTest, ::testing::Bool());

}  // namespace
}  // namespace sf
#endif  // SF_WINDOW_TESTS
