#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/window/MixLimiter.h"
#include "platform/audio.h"

struct Mix_Chunk;

namespace sf {

class Log;

// Plays content clips through SDL2_mixer. A clip is looked up as
// content/audio/NAME.wav, then among the generated clips by name and by
// kind; without either it is synthesized in memory. Without an audio
// device it stays silent but still records what was played. Voices are
// mixed with headroom and the mix goes through a limiter: it never clips.
class SdlAudio final : public AudioDevice {
 public:
  SdlAudio(std::filesystem::path contentAudio, std::filesystem::path generatedAudio, Log& log);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  Voice play(std::string_view clip, float volume, bool loop) override;
  void stop(Voice voice) override;
  bool isPlaying(Voice voice) const override;
  void setMasterVolume(float volume) override;

  bool open() const { return open_; }
  float masterVolume() const { return master_; }

 private:
  Mix_Chunk* chunkFor(std::string_view clip);
  Mix_Chunk* load(const std::string& clip);
  static void postMix(void* self, std::uint8_t* stream, int bytes);

  std::filesystem::path contentAudio_;
  std::filesystem::path generatedAudio_;
  Log& log_;
  bool open_ = false;
  float master_ = 1.0f;
  MixLimiter limiter_{44100};
  int channels_ = 2;
  Voice next_ = 1;
  std::vector<Voice> channelVoice_;
  std::vector<Voice> silentLoops_;  // voice playing on each mixer channel
  // Looked up by string_view, so a play allocates nothing once its clip is loaded.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Mix_Chunk*, NameHash, std::equal_to<>> chunks_;
};

}  // namespace sf
