#pragma once

#include <string>
#include <vector>

namespace sf {

class SceneObject;

// What an AI asks to find its target. A component implements it (the game's
// sensor, or SimpleTargetSensor); the AI finds it in its `sensor` field, on its
// own object or among its children.
class TargetProvider {
 public:
  virtual ~TargetProvider() = default;
  // The AI's detection distance, set once when the AI initialises.
  virtual void setDetectionRange(float radius) = 0;
  // Replaces the tags the provider tracks with the AI's own.
  virtual void setTagsToDetect(const std::vector<std::string>& tags) = 0;
  // The AI was attacked by `attacker`: make it detectable.
  virtual void noticeAttacker(SceneObject* attacker) = 0;
  // The nearest living character of the tracked tags, or nullptr.
  virtual SceneObject* nearestTarget(const std::vector<std::string>& tags) = 0;
};

}  // namespace sf
