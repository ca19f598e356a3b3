/*
 * Records which clips are played, offers a silent device that tracks only looping voices, and lets
 * a component control one voice at a time. AudioSource goes through the World's device; NullAudio
 * logs each play with record, and played() turns the stored ids back into names on demand.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/world.h"

namespace sf {

void AudioDevice::record(std::string_view clip) {
  auto it = std::find(names_.begin(), names_.end(), clip);
  if (it == names_.end()) it = names_.insert(names_.end(), std::string(clip));
  // Trimming half at once keeps the newest kKept entries and avoids shifting the vector on every
  // call. names_ is not trimmed, because ids are indices into it.
  if (ids_.size() == 2 * kKept) {
    ids_.erase(ids_.begin(), ids_.begin() + kKept);
    dropped_ += kKept;
  }
  ids_.push_back(static_cast<std::uint32_t>(it - names_.begin()));
  spelled_ = false;
}

const std::vector<std::string>& AudioDevice::played() const {
  if (!spelled_) {
    played_.clear();
    for (const std::uint32_t id : ids_) played_.push_back(names_[id]);
    spelled_ = true;
  }
  return played_;
}

void AudioDevice::clearPlayed() {
  ids_.clear();
  dropped_ = 0;
  played_.clear();
  spelled_ = true;
}

// A voice that does not loop is never listed, so isPlaying is false for it straight away.
AudioDevice::Voice NullAudio::play(std::string_view clip, float, bool loop) {
  record(clip);
  const Voice v = next_++;
  if (loop) looping_.push_back(v);
  return v;
}

void NullAudio::stop(Voice voice) { std::erase(looping_, voice); }

bool NullAudio::isPlaying(Voice voice) const {
  return std::find(looping_.begin(), looping_.end(), voice) != looping_.end();
}

// Stopping first means an empty clip still silences the previous voice.
void AudioSource::play() {
  stop();
  if (clip.empty()) return;
  voice_ = world().audio().play(clip, volume, loop);
}

void AudioSource::stop() {
  if (voice_ != 0) world().audio().stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ != 0 && world().audio().isPlaying(voice_); }

// The voice is not kept, so stop() does not reach it.
void AudioSource::playOneShot(std::string_view oneShot, float volumeScale) {
  if (oneShot.empty()) return;
  world().audio().play(oneShot, volume * volumeScale, false);
}

void AudioSource::enabled() {
  if (playOnAwake) play();
}

void AudioSource::disabled() { stop(); }

void AudioSource::reflect(ClassBuilder<AudioSource>& c) {
  c.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop);
}

}  // namespace sf
