/*
 * Plays named clips through SDL_mixer and hands out a voice number for each, by which a caller can
 * later stop or query the sound. play takes a chunk from the cache, which load fills from disk or
 * from ClipSynth, and notes the voice against the mixer channel it landed on. The finished mix
 * then passes through the limiter on the mixer's thread. open_ is set once in the constructor and
 * selects between this path and the silent one, where loops are kept in a list instead.
 */
#include "app/window/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/window/ClipSynth.h"
#include "platform/log.h"

namespace sf {

namespace {

constexpr int kChannels = 32;

// Clip names come from content; only plain names become file names.
bool safeClipName(std::string_view name) {
  // A slash fails the character test below, so "a/b" is refused, and a leading dot is refused
  // here.
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.';
  });
}

constexpr int kRate = 44100;
// Each voice goes into the mix at this share, so that several at once sum
// below full scale; the limiter's make-up gain gives the loudness back.
constexpr float kHeadroom = 0.55f;

// Maps 0..1 to the mixer's 0..128, clamping first: 0.5 gives 64, and full volume times the
// headroom, 0.55, gives 70.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::SdlAudio(std::filesystem::path contentAudio, std::filesystem::path generatedAudio, Log& log)
    : contentAudio_(std::move(contentAudio)), generatedAudio_(std::move(generatedAudio)), log_(log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.warning(std::string("no audio device, sound is off: ") + SDL_GetError());
    return;
  }
  // On failure the subsystem is given back here, because the destructor does nothing unless open_
  // is set.
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    log_.warning(std::string("could not open the audio output, sound is off: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  int rate = kRate, channels = 2;
  Uint16 format = 0;
  // The limiter is built from the rate and channel count the mixer reports, which may differ from
  // those asked for. It works on 16-bit samples, so another format goes without it.
  if (Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS) {
    limiter_ = MixLimiter(rate, 1.0f / kHeadroom);
    channels_ = channels;
    // The callback can run as soon as it is set, so limiter_ and channels_ must be ready before
    // this.
    Mix_SetPostMix(&SdlAudio::postMix, this);
  }
  Mix_AllocateChannels(kChannels);
  channelVoice_.assign(kChannels, 0);
  chunks_.reserve(32);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  // The callback is removed first, and channels are halted before their chunks are freed, so the
  // mixer's thread uses neither afterwards.
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// On the mixer's thread; touches nothing but the limiter.
void SdlAudio::postMix(void* self, std::uint8_t* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->limiter_.process(
      std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2),
      audio->channels_);
}

Mix_Chunk* SdlAudio::load(const std::string& clip) {
  if (!safeClipName(clip)) {
    log_.warning("audio clip name refused: " + clip);
    return nullptr;
  }
  std::string_view kind = ClipSynth::kindFor(clip);
  const std::filesystem::path candidates[] = {contentAudio_ / (clip + ".wav"),
                                              generatedAudio_ / (clip + ".wav"),
                                              generatedAudio_ / (std::string(kind) + ".wav")};
  std::error_code ec;
  for (const auto& file : candidates) {
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) continue;
    if (Mix_Chunk* c = Mix_LoadWAV(file.c_str())) return c;
    log_.warning("could not read audio clip " + file.string() + ": " + Mix_GetError());
  }
  // The mixer decodes into its own buffer before returning, so wav may go out of scope; the 1
  // makes it close rw.
  auto wav = ClipSynth::wavFile(ClipSynth::synthesize(kind));
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

Mix_Chunk* SdlAudio::chunkFor(std::string_view clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  std::string key(clip);
  Mix_Chunk* c = load(key);
  // A null result is cached too, so a refused name is logged once and not tried again.
  chunks_.emplace(std::move(key), c);
  return c;
}

AudioDevice::Voice SdlAudio::play(std::string_view clip, float volume, bool loop) {
  if (clip.empty()) return 0;
  record(clip);
  Voice voice = next_++;
  // Zero means no voice, so the counter skips it on wrapping.
  if (next_ == 0) next_ = 1;
  if (!open_) {
    // Silent: loops count as playing until stopped, like the null device.
    if (loop) silentLoops_.push_back(voice);
    return voice;
  }
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return voice;
  // -1 takes any free channel; with none free the call fails and the sound is dropped, though the
  // caller still gets a voice.
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return voice;
#if SDL_MIXER_VERSION_ATLEAST(2, 6, 0)
  Mix_Volume(channel, mixVolume(volume * kHeadroom));
#else
  Mix_Volume(channel, mixVolume(volume * kHeadroom * master_));
#endif
  // Replaces the voice that last used this channel, which from now on reads as not playing.
  channelVoice_[static_cast<std::size_t>(channel)] = voice;
  return voice;
}

void SdlAudio::stop(Voice voice) {
  if (voice == 0) return;
  std::erase(silentLoops_, voice);
  if (!open_) return;
  for (std::size_t ch = 0; ch < channelVoice_.size(); ++ch) {
    if (channelVoice_[ch] == voice) {
      Mix_HaltChannel(static_cast<int>(ch));
      channelVoice_[ch] = 0;
    }
  }
}

bool SdlAudio::isPlaying(Voice voice) const {
  if (voice == 0) return false;
  if (!open_) return std::find(silentLoops_.begin(), silentLoops_.end(), voice) != silentLoops_.end();
  for (std::size_t ch = 0; ch < channelVoice_.size(); ++ch) {
    // Entries are not cleared when a clip ends by itself, so the mixer has the last word.
    if (channelVoice_[ch] == voice) return Mix_Playing(static_cast<int>(ch)) != 0;
  }
  return false;
}

void SdlAudio::setMasterVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (volume == master_) return;
  float old = master_;
  master_ = volume;
  if (!open_) return;
#if SDL_MIXER_VERSION_ATLEAST(2, 6, 0)
  (void)old;
  Mix_MasterVolume(mixVolume(volume));
#else
  for (int ch = 0; ch < kChannels; ++ch) {
    // Here a channel's volume includes the master, so the old one is divided out first: 64 at
    // master 0.5 is 1.0, and a new master of 0.25 sets 32.
    float v = old > 0.0f ? static_cast<float>(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME / old : 1.0f;
    Mix_Volume(ch, mixVolume(v * volume));
  }
#endif
}

}  // namespace sf
