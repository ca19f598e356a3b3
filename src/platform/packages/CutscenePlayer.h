#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scene_event.h"

namespace sf {

class World;

// Plays content/cutscenes/<cutscene>.yaml: camera poses at times (eased
// between) and calls at times. While it plays it owns `camera` (the camera
// controllers on it are switched off; its shaker still shakes it); when it
// ends the camera gets its pose and controllers back and onFinished runs.
// The file and the targets of its events are resolved when the scene loads;
// errors name the file and line.
//
//   duration: 4
//   poses:
//     - {time: 0, position: [0, 3, -6], lookAt: [0, 1, 0]}
//     - {time: 4, position: [4, 3, -2], rotation: [10, -60, 0]}
//   events:
//     - {time: 2, target: "/Door", component: Door, op: open, arg: 1}
class CutscenePlayer final : public Component {
 public:
  std::string cutscene;     // content name
  Ref<SceneObject> camera;  // empty: the scene's object with the highest-depth Camera
  bool playOnStart = false;
  bool skippable = true;
  SceneEvent onFinished;  // carries this object
  bool playing = false;   // read only

  void play();
  void stop();
  bool isPlaying() const { return playing; }
  float duration() const;
  // Whether a cutscene of the scene has the view now: the player's controls
  // wait meanwhile, since the stick would steer by a camera the player
  // does not hold.
  static bool anyPlaying(World& world);

  void loaded() override;
  void started() override;
  void lateUpdate() override;
  void disabled() override;
  static void reflect(ClassBuilder<CutscenePlayer>& c);

  CutscenePlayer();
  ~CutscenePlayer() override;

 private:
  // Reads the file (once per World) and finds each event's receiver; at
  // scene load, or on the first play after `cutscene` was set in code.
  bool resolve();
  void finish();
  struct Data;
  std::unique_ptr<Data> data_;
};

}  // namespace sf
