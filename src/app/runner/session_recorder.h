#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/input.h"

namespace sf {

class Game;
class World;
class SceneObject;

// Writes a session in the window as a playtest that replays it headless: the
// profile as it was, the first scene and the seed, then what the player did,
// frame by frame, and at the end the state hash the replay must reach. A
// bug a player meets becomes a test by playing it once. The window steps
// 1/60 s a frame while it records, as a playtest does.
class SessionRecorder {
 public:
  ~SessionRecorder();

  // False when the file cannot be written.
  bool open(const std::filesystem::path& file);
  bool isOpen() const { return out_ != nullptr; }

  // When the game boots, before its first scene loads.
  void begin(Game& game);
  // What the player did to the UI, as it happens.
  void click(const SceneObject& control);
  void press(const SceneObject& button);
  void release(const SceneObject& button);
  void slide(const SceneObject& slider, float value);
  void call(const SceneObject& target, std::string_view component, std::string_view op,
            std::string_view arg = {});
  void cancelAd();
  // Just before the world steps: the input as the frame will see it.
  void frame(World& world);
  // The session is over: the frames left and the state hash.
  void end(const World& world);

 private:
  void line(const std::string& text);
  std::string pathOf(const SceneObject& o);

  std::FILE* out_ = nullptr;
  std::filesystem::path file_;
  std::string pending_;  // this frame's commands
  long idle_ = 0;        // frames stepped since the last commands
  Input last_{};         // the input of the last recorded frame
};

}  // namespace sf
