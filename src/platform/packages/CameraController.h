#pragma once

#include "platform/component.h"

namespace sf {

// A component that places its own camera object each frame after the
// updates (the orbit camera, the follow rigs). A cutscene switches these off
// while it owns the camera; each hands its fresh pose to the camera's shaker.
class CameraController : public Component {
 protected:
  // Call right after writing the pose of the frame.
  void placed();
};

}  // namespace sf
