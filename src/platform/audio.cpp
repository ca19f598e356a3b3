#include "platform/audio.h"

#include <algorithm>

#include "platform/world.h"

namespace sf {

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
