#pragma once

#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

class World;
class SceneObject;

// A per-object time scale on top of the global one. A paused clock freezes the
// object's AI, movement and animators (its own and its children's).
class LocalClock final : public Component {
 public:
  float timeScale = 1.0f;
  bool paused = false;

  void pause() { paused = true; }
  void resume() { paused = false; }
  // 0 while paused.
  float scale() const { return paused ? 0.0f : timeScale; }
  float deltaTime() const;

  // The scale of the clock on `o` or its parents; 1 without one.
  static float scaleFor(const SceneObject& o);

  void update() override;
  void lateUpdate() override;
  void disabled() override;
  static void reflect(ClassBuilder<LocalClock>& c);

 private:
  void applyToAnimators();
};

}  // namespace sf
