#pragma once

#include <cstdint>
#include <vector>

#include "platform/cached_lookup.h"
#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

class World;
class SceneObject;
class Animator;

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
  // The same, with the clock kept in `cache` by the component that asks each frame.
  static float scaleFor(const SceneObject& o, CachedLookup<LocalClock>& cache);

  void update() override;
  void lateUpdate() override;
  void disabled() override;
  static void reflect(ClassBuilder<LocalClock>& c);

 private:
  void applyToAnimators();
  // The animators below it, found again when the structure changed; the
  // scale is written to them only when it or they changed.
  std::vector<Animator*> animators_;
  std::uint64_t structure_ = ~std::uint64_t{0};
  float applied_ = -1.0f;
};

}  // namespace sf
