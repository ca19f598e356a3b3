#pragma once

#include "enemies/TargetSensorCore.h"
#include "platform/packages/TargetProvider.h"

namespace sf {

class Character;

// The sensor an AI finds its target through; its rebirth and dragon
// reactions make it the area of those powers.
class TargetSensor final : public TargetSensorCore, public TargetProvider {
 public:
  bool playerRebirthPower = false;
  bool playerDragonPower = false;
  float dragonHealthEffect = 0.0f;
  bool iAmEnemy = false;
  bool iAmPlayer = true;
  Ref<Character> _AIController;
  Ref<Character> _playerController;

  void started() override;

  // What the AI asks.
  void setDetectionRange(float radius) override { SetColliderRadius(radius); }
  void setTagsToDetect(const std::vector<std::string>& tags) override { tagsToDetect = tags; }
  void noticeAttacker(SceneObject* attacker) override { SetTagToDetect(attacker); }
  SceneObject* nearestTarget(const std::vector<std::string>& tags) override { return GetTargetCharacter(); }

  static void reflect(ClassBuilder<TargetSensor>& c);

 protected:
  bool hasReaction() const override { return playerRebirthPower || playerDragonPower; }
  void react(SceneObject& target) override;

 private:
  void playAnimation();
  void rebirth(SceneObject& target);
  void dragon(SceneObject& target);
};

}  // namespace sf
