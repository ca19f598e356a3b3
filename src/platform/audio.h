#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

// Sound output. Clips are named in content; the window plays them through
// SDL2_mixer, headless records what was played.
class AudioDevice {
 public:
  using Voice = std::uint32_t;  // 0: none
  virtual ~AudioDevice() = default;
  virtual Voice play(std::string_view clip, float volume, bool loop) = 0;
  virtual void stop(Voice voice) = 0;
  virtual bool isPlaying(Voice voice) const = 0;
  // The listener volume, 0..1, over everything.
  virtual void setMasterVolume(float volume) = 0;

  // The clips started since clearPlayed(), in order, for tests and the
  // runner: the last kKept of them, so that a long session does not grow
  // the record. playedCount() counts them all; played()[0] is the one
  // numbered firstPlayed() in that count.
  static constexpr std::size_t kKept = 4096;
  const std::vector<std::string>& played() const;
  std::size_t playedCount() const { return dropped_ + ids_.size(); }
  std::size_t firstPlayed() const { return dropped_; }
  void clearPlayed();

 protected:
  AudioDevice() { ids_.reserve(2 * kKept); }
  // Nothing allocated once a clip's name has been seen.
  void record(std::string_view clip);

 private:
  std::vector<std::string> names_;  // each clip's name once
  std::vector<std::uint32_t> ids_;  // the kept clips, by name
  std::size_t dropped_ = 0;
  mutable std::vector<std::string> played_;  // ids_ spelled out, when asked
  mutable bool spelled_ = true;
};

// Plays nothing; looping voices count as playing until stopped, one-shots
// end at once.
class NullAudio final : public AudioDevice {
 public:
  Voice play(std::string_view clip, float volume, bool loop) override;
  void stop(Voice voice) override;
  bool isPlaying(Voice voice) const override;
  void setMasterVolume(float volume) override { master_ = volume; }
  float masterVolume() const { return master_; }

 private:
  std::vector<Voice> looping_;
  Voice next_ = 1;
  float master_ = 1.0f;
};

// A sound emitter on an object.
class AudioSource final : public Component {
 public:
  std::string clip;  // empty: nothing to play
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;

  void play();
  void stop();
  bool isPlaying() const;
  void playOneShot(std::string_view clip, float volumeScale = 1.0f);

  void enabled() override;
  void disabled() override;
  static void reflect(ClassBuilder<AudioSource>& c);

 private:
  AudioDevice::Voice voice_ = 0;
};

}  // namespace sf
