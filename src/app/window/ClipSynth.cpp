/*
 * Builds sound effects and music loops out of sine tones, square tones and filtered noise. A clip
 * name goes through kindFor to get its kind, synthesize mixes that kind's layers into a float
 * buffer and turns them into 16-bit samples, and wavFile puts a header in front of them. The
 * helpers add to the buffer and stop at its end, so layers may overlap and a late one is cut off.
 * Nothing is kept between calls.
 */
#include "app/window/ClipSynth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "app/window/TextMatch.h"

namespace sf {

namespace {

// Each name here has its own branch in synthesize except "blip", which the final else makes; a
// kind added here without a branch would come out as a blip too.
constexpr std::array<std::string_view, 28> kKinds = {
    "hit",      "block",  "shield",     "click",          "music",          "swing",        "hurt",
    "death",    "power",  "win",        "victory",        "defeat",         "blip",         "thud",
    "footstep", "pickup", "fire",       "frost",          "shuriken",       "slowmo",       "dragon",
    "denied",   "chime",  "music_menu", "music_practise", "music_survival", "music_zombie", "music_boss"};

// Deterministic noise so every build writes the same files.
struct Noise {
  // The shifts and xors below need a start other than zero: from zero they would give zero for
  // ever.
  std::uint32_t s = 0x1234567u;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Dividing by 2^31 maps the 32-bit state to 0 to 2, and the subtraction centres it on -1 to 1.
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Silence of the given length, a part sample cut off: 8 seconds make 176400 zeros.
std::vector<float> buffer(float seconds) {
  return std::vector<float>(static_cast<std::size_t>(seconds * ClipSynth::kSampleRate), 0.0f);
}

// Rises in a straight line from 0 to 1 over the attack, then falls exponentially: one decay time
// later it is at about 0.37, two later at 0.14. It never reaches zero, so a sound stops where its
// length ends.
float env(float t, float attack, float decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Adds one note to the mix, gliding in a straight line from f0 to f1 Hz over its length. Times are
// in seconds, and decay is the envelope's fall time, not the note's length.
void tone(std::vector<float>& out, float start, float seconds, float f0, float f1, float gain, float decay,
          bool square = false) {
  const int sr = ClipSynth::kSampleRate;
  auto first = static_cast<std::size_t>(start * sr);
  auto count = static_cast<std::size_t>(seconds * sr);
  float phase = 0.0f;
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    float t = static_cast<float>(i) / sr;
    float f = f0 + (f1 - f0) * (t / seconds);
    // The phase is summed sample by sample because the frequency moves; taking the sine of f * t
    // directly would make a glide run past f1.
    phase += kTau * f / sr;
    float s = std::sin(phase);
    // A square wave is louder than a sine of the same peak, so it is held to 0.6.
    if (square) s = s > 0.0f ? 0.6f : -0.6f;
    // The 4 ms attack keeps the note from starting with a click.
    out[first + i] += s * gain * env(t, 0.004f, decay);
  }
}

void noise(std::vector<float>& out, float start, float seconds, float gain, float decay, float lowpass) {
  const int sr = ClipSynth::kSampleRate;
  // A new generator for each call, so a burst does not depend on what was synthesized before it.
  Noise n;
  float y = 0.0f;
  auto first = static_cast<std::size_t>(start * sr);
  auto count = static_cast<std::size_t>(seconds * sr);
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    float t = static_cast<float>(i) / sr;
    // A one-pole low-pass: y moves the fraction lowpass of the way to each new random value. Near
    // 1 the noise stays bright, while 0.05 leaves a soft rumble that is also much quieter.
    y += lowpass * (n.next() - y);
    out[first + i] += y * gain * env(t, 0.002f, decay);
  }
}

// A loop of bars: bass, arpeggio and, when `drums`, a soft pulse.
void music(std::vector<float>& out, std::span<const float> roots, std::span<const float> arp, float beat,
           bool drums) {
  for (std::size_t bar = 0; bar < roots.size(); ++bar) {
    // A bar lasts two beats, so the caller's buffer must hold roots * 2 * beat seconds: 8 roots at
    // a beat of 0.5 fill 8.0 s. If the tempo or the number of roots changes, the buffer must
    // follow, or the loop ends in silence or loses bars.
    float t0 = static_cast<float>(bar) * 2.0f * beat;
    float r = roots[bar];
    // The bass holds an octave below the root for the whole bar.
    tone(out, t0, 2.0f * beat, r * 0.5f, r * 0.5f, 0.35f, 0.6f);
    const float step = 2.0f * beat / static_cast<float>(arp.size());
    for (std::size_t k = 0; k < arp.size(); ++k) {
      // The arpeggio plays an octave above the root and shares the bar evenly: four notes at a
      // beat of 0.5 start 0.25 s apart.
      tone(out, t0 + static_cast<float>(k) * step, step, r * 2.0f * arp[k], r * 2.0f * arp[k], 0.12f, 0.12f,
           true);
    }
    if (drums) {
      // One tick on each of the bar's two beats, the second softer.
      noise(out, t0, 0.08f, 0.15f, 0.02f, 0.9f);
      noise(out, t0 + beat, 0.08f, 0.1f, 0.02f, 0.9f);
    }
  }
}

// Frequency ratios to the root in equal temperament: a minor third is 2^(3/12) = 1.189, a major
// third 2^(4/12) = 1.26, a fifth 2^(7/12) = 1.498, and 2 is the octave.
constexpr std::array<float, 4> kMinor = {1.0f, 1.189f, 1.498f, 2.0f};
constexpr std::array<float, 4> kMajor = {1.0f, 1.26f, 1.498f, 2.0f};

}  // namespace

std::span<const std::string_view> ClipSynth::kinds() { return kKinds; }

// The returned view points at a string literal, so it outlives the name passed in.
std::string_view ClipSynth::kindFor(std::string_view name) {
  auto has = [&](std::string_view w) { return containsNoCase(name, w); };
  // Music first, by the mode it plays in.
  if (has("music") || has("bgm") || has("theme") || has("background")) {
    // The first mode that matches wins here too, so a name with both "menu" and "boss" is menu
    // music; with no mode word it is the plain loop.
    if (has("menu") || has("title")) return "music_menu";
    if (has("survival") || has("wave")) return "music_survival";
    if (has("zombie") || has("undead")) return "music_zombie";
    if (has("practi") || has("training")) return "music_practise";
    if (has("boss") || has("castle") || has("warlord")) return "music_boss";
    return "music";
  }
  struct Rule {
    std::string_view word;
    std::string_view kind;
  };
  // The first word found decides; the order settles names with two ("shield_hit").
  static constexpr std::array<Rule, 40> rules = {{
      {"stamina", "denied"}, {"tired", "denied"},      {"denied", "denied"},  {"message", "chime"},
      {"announce", "chime"}, {"shield", "shield"},     {"block", "block"},    {"parry", "block"},
      {"clang", "block"},    {"click", "click"},       {"button", "click"},   {"swing", "swing"},
      {"whoosh", "swing"},   {"swish", "swing"},       {"hurt", "hurt"},      {"pain", "hurt"},
      {"grunt", "hurt"},     {"death", "death"},       {"die", "death"},      {"step", "footstep"},
      {"foot", "footstep"},  {"pickup", "pickup"},     {"coin", "pickup"},    {"collect", "pickup"},
      {"fire", "fire"},      {"flame", "fire"},        {"snow", "frost"},     {"frost", "frost"},
      {"freez", "frost"},    {"shuriken", "shuriken"}, {"throw", "shuriken"}, {"slow", "slowmo"},
      {"dragon", "dragon"},  {"power", "power"},       {"clear", "victory"},  {"win", "win"},
      {"wall", "thud"},      {"wood", "thud"},         {"hit", "hit"},        {"slash", "hit"},
  }};
  // "swordSwing" stops at "swing" here and never gets to the "sword" test below.
  for (const Rule& r : rules) {
    if (has(r.word)) return r.kind;
  }
  // Weaker hints, tried only when the whole table has failed, so that a more telling word in the
  // name goes first.
  if (has("sword") || has("punch") || has("flesh") || has("cut")) return "hit";
  if (has("victory")) return "victory";
  if (has("over") || has("fail") || has("lose") || has("defeat")) return "defeat";
  return "blip";
}

// Each branch sizes the buffer first, since tone and noise write nothing into an empty one, and
// then adds its layers. An unknown kind gives the blip.
std::vector<std::int16_t> ClipSynth::synthesize(std::string_view kind) {
  std::vector<float> out;
  if (kind == "hit") {
    // A blade into flesh: a dull, wet thump under a short slice; no ring.
    out = buffer(0.22f);
    tone(out, 0.0f, 0.2f, 110.0f, 45.0f, 0.55f, 0.07f);
    noise(out, 0.0f, 0.2f, 0.5f, 0.045f, 0.18f);
    noise(out, 0.0f, 0.03f, 0.22f, 0.008f, 0.9f);
  } else if (kind == "block") {
    // Blade on blade: a bright, inharmonic ring that lingers.
    out = buffer(0.6f);
    tone(out, 0.0f, 0.6f, 1650.0f, 1640.0f, 0.3f, 0.22f);
    tone(out, 0.0f, 0.6f, 2290.0f, 2285.0f, 0.22f, 0.16f);
    tone(out, 0.0f, 0.4f, 3420.0f, 3415.0f, 0.14f, 0.09f);
    noise(out, 0.0f, 0.02f, 0.35f, 0.004f, 0.95f);
  } else if (kind == "shield") {
    // A blade stopped by a shield: a heavy wooden knock with a dull rim.
    out = buffer(0.3f);
    tone(out, 0.0f, 0.3f, 320.0f, 290.0f, 0.42f, 0.075f);
    tone(out, 0.0f, 0.25f, 515.0f, 500.0f, 0.2f, 0.05f);
    noise(out, 0.0f, 0.12f, 0.55f, 0.03f, 0.35f);
  } else if (kind == "click") {
    out = buffer(0.06f);
    tone(out, 0.0f, 0.06f, 1500.0f, 900.0f, 0.5f, 0.015f, true);
  } else if (kind == "music") {
    constexpr std::array<float, 8> roots = {110.0f, 110.0f, 87.31f, 87.31f, 130.81f, 130.81f, 98.0f, 98.0f};
    out = buffer(8.0f);
    music(out, roots, kMinor, 0.5f, true);
  } else if (kind == "victory") {
    // The bars climb from the root to the fourth and the fifth and come home, in major.
    constexpr std::array<float, 4> roots = {130.81f, 174.61f, 196.0f, 130.81f};
    out = buffer(4.8f);
    music(out, roots, kMajor, 0.6f, true);
  } else if (kind == "defeat") {
    // The roots only go down, in minor, slowly and without the pulse.
    constexpr std::array<float, 4> roots = {110.0f, 103.83f, 98.0f, 82.41f};
    out = buffer(6.4f);
    music(out, roots, kMinor, 0.8f, false);
  } else if (kind == "swing") {
    out = buffer(0.3f);
    // Noise alone, with a low filter setting and a slow fall, so it has no pitch.
    noise(out, 0.0f, 0.3f, 0.6f, 0.12f, 0.15f);
  } else if (kind == "hurt") {
    out = buffer(0.3f);
    tone(out, 0.0f, 0.3f, 420.0f, 180.0f, 0.6f, 0.1f, true);
  } else if (kind == "death") {
    out = buffer(0.9f);
    tone(out, 0.0f, 0.9f, 300.0f, 60.0f, 0.6f, 0.4f, true);
  } else if (kind == "power") {
    out = buffer(0.6f);
    // The pitch climbs from 200 to 900 Hz, the reverse of the falling hurt and death sounds.
    tone(out, 0.0f, 0.6f, 200.0f, 900.0f, 0.5f, 0.3f);
    noise(out, 0.0f, 0.6f, 0.3f, 0.25f, 0.3f);
  } else if (kind == "thud") {
    out = buffer(0.22f);
    tone(out, 0.0f, 0.2f, 120.0f, 70.0f, 0.7f, 0.05f);
    noise(out, 0.0f, 0.12f, 0.4f, 0.03f, 0.25f);
  } else if (kind == "footstep") {
    out = buffer(0.12f);
    noise(out, 0.0f, 0.12f, 0.45f, 0.025f, 0.2f);
    tone(out, 0.0f, 0.08f, 90.0f, 60.0f, 0.25f, 0.02f);
  } else if (kind == "pickup") {
    out = buffer(0.35f);
    tone(out, 0.0f, 0.1f, 880.0f, 880.0f, 0.35f, 0.06f);
    // A fifth above the first note, starting 10 ms before that one ends so that there is no gap.
    tone(out, 0.09f, 0.25f, 1318.5f, 1318.5f, 0.35f, 0.1f);
  } else if (kind == "fire") {
    // A roar: low rumble under crackling noise.
    out = buffer(0.9f);
    noise(out, 0.0f, 0.9f, 0.55f, 0.4f, 0.35f);
    tone(out, 0.0f, 0.9f, 70.0f, 110.0f, 0.4f, 0.45f);
  } else if (kind == "frost") {
    // Glassy chimes falling and a breath of wind.
    out = buffer(1.0f);
    constexpr std::array<float, 4> notes = {2093.0f, 1760.0f, 1568.0f, 1318.5f};
    for (std::size_t i = 0; i < notes.size(); ++i) {
      // The notes start 0.08 s apart and ring for 0.6 s, so they overlap; the last ends at 0.84 s,
      // inside the buffer.
      tone(out, 0.08f * static_cast<float>(i), 0.6f, notes[i], notes[i] * 0.99f, 0.2f, 0.25f);
    }
    noise(out, 0.0f, 1.0f, 0.2f, 0.5f, 0.05f);
  } else if (kind == "shuriken") {
    out = buffer(0.3f);
    tone(out, 0.0f, 0.3f, 2400.0f, 1400.0f, 0.25f, 0.1f);
    noise(out, 0.0f, 0.25f, 0.35f, 0.08f, 0.6f);
  } else if (kind == "slowmo") {
    out = buffer(1.2f);
    tone(out, 0.0f, 1.2f, 600.0f, 90.0f, 0.5f, 0.6f);
    // Slightly off the first tone, so the two beat against each other, 3 times a second at the
    // start and 2 at the end.
    tone(out, 0.0f, 1.2f, 603.0f, 92.0f, 0.3f, 0.6f);
  } else if (kind == "dragon") {
    out = buffer(1.4f);
    tone(out, 0.0f, 1.4f, 55.0f, 140.0f, 0.55f, 0.7f, true);
    noise(out, 0.1f, 1.2f, 0.5f, 0.5f, 0.3f);
  } else if (kind == "denied") {
    // Two dull low notes: nothing happens.
    out = buffer(0.3f);
    tone(out, 0.0f, 0.12f, 220.0f, 210.0f, 0.45f, 0.05f, true);
    // Starts 20 ms after the first note ends, so the two are heard apart.
    tone(out, 0.14f, 0.14f, 165.0f, 155.0f, 0.45f, 0.06f, true);
  } else if (kind == "chime") {
    // A temple bell: two bright partials ringing out over a low hum.
    out = buffer(1.6f);
    tone(out, 0.0f, 1.6f, 880.0f, 878.0f, 0.3f, 0.6f);
    tone(out, 0.0f, 1.6f, 2217.0f, 2212.0f, 0.15f, 0.35f);
    tone(out, 0.0f, 1.6f, 440.0f, 439.0f, 0.2f, 0.8f);
  } else if (kind == "music_menu") {
    constexpr std::array<float, 4> roots = {130.81f, 110.0f, 87.31f, 98.0f};
    out = buffer(9.6f);
    music(out, roots, kMajor, 1.2f, false);
  } else if (kind == "music_practise") {
    constexpr std::array<float, 8> roots = {98.0f, 98.0f, 130.81f, 130.81f, 110.0f, 110.0f, 146.83f, 146.83f};
    out = buffer(7.2f);
    music(out, roots, kMajor, 0.45f, true);
  } else if (kind == "music_survival") {
    constexpr std::array<float, 8> roots = {82.41f, 82.41f, 98.0f, 82.41f, 73.42f, 73.42f, 87.31f, 98.0f};
    out = buffer(5.6f);
    music(out, roots, kMinor, 0.35f, true);
  } else if (kind == "music_zombie") {
    constexpr std::array<float, 4> roots = {110.0f, 116.54f, 103.83f, 110.0f};
    // Three semitones between neighbours, a diminished chord; the roots move by semitones around
    // 110 Hz.
    constexpr std::array<float, 4> eerie = {1.0f, 1.189f, 1.414f, 1.682f};
    out = buffer(8.0f);
    music(out, roots, eerie, 1.0f, false);
  } else if (kind == "music_boss") {
    constexpr std::array<float, 8> roots = {73.42f, 73.42f, 69.3f, 69.3f, 65.41f, 65.41f, 69.3f, 77.78f};
    out = buffer(4.8f);
    music(out, roots, kMinor, 0.3f, true);
  } else if (kind == "win") {
    out = buffer(0.9f);
    constexpr std::array<float, 4> notes = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (std::size_t i = 0; i < notes.size(); ++i) {
      // A rising major chord; each note still sounds when the next begins, and the last ends at
      // 0.85 s of 0.9.
      tone(out, 0.15f * static_cast<float>(i), 0.4f, notes[i], notes[i], 0.4f, 0.15f);
    }
  } else {
    out = buffer(0.12f);
    tone(out, 0.0f, 0.12f, 880.0f, 880.0f, 0.4f, 0.04f);
  }
  std::vector<std::int16_t> pcm(out.size());
  // Summed layers can pass 1, so they are clamped before the cast, which could not hold the larger
  // values: 1.2 becomes 1.0 and then 32000, a little under the 16-bit limit of 32767.
  std::transform(out.begin(), out.end(), pcm.begin(),
                 [](float s) { return static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32000.0f); });
  return pcm;
}

// Writes a 44-byte header and then the samples. With no samples the result is the header alone,
// its data size 0.
std::vector<std::uint8_t> ClipSynth::wavFile(std::span<const std::int16_t> samples, int sampleRate) {
  std::vector<std::uint8_t> out;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.reserve(44 + dataBytes);
  // Lowest byte first, as the format wants whatever the machine's own order: put(44100, 4) writes
  // 44 AC 00 00.
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  // The size counts what follows this field: the whole file less the first 8 bytes.
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(static_cast<std::uint32_t>(sampleRate), 4);
  // Bytes per second, then bytes per sample frame and bits per sample. All three follow from mono
  // 16-bit and must change together.
  put(static_cast<std::uint32_t>(sampleRate * 2), 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(dataBytes, 4);
  for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace sf
