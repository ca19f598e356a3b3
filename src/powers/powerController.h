#pragma once

#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;
class Button;
class Text;

// The player's snow, fire and shuriken powers: uses left, their buttons and
// count labels, and each power's timed sequence on the chosen character.
class powerController final : public Component {
 public:
  struct playerClass {
    Ref<SceneObject> player;
    Ref<SceneObject> snowPower;
    Ref<SceneObject> firePower;
    Ref<SceneObject> shurikenPower;
    static void reflect(ClassBuilder<playerClass>& c);
  };

  std::vector<playerClass> players;  // by "playerSelected"
  int snowPowerUsageValue = 0;
  int firePowerUsageValue = 0;
  int shurikentPowerUsageValue = 0;
  Ref<Button> snowPowerButton;
  Ref<Button> firePowerButton;
  Ref<Button> shurikenPowerButton;
  Ref<Text> snowPowerText;
  Ref<Text> firePowerText;
  Ref<Text> shurikenPowerText;
  Ref<SceneObject> playerSelected;
  Ref<SceneObject> snowPower;
  Ref<SceneObject> firePower;
  Ref<SceneObject> shurikenPower;

  void started() override;

  void activateSnowPower();
  void activateFirePower();
  void activateShurikenPower();
  void incrementSnowPower();
  void incrementFirePower();
  void incrementShurikenPower();
  void deactivateShurikenPower();

  // Whether a power's sequence is still running.
  bool snowRunning() const { return snowRunning_; }
  bool fireRunning() const { return fireRunning_; }
  bool shurikenRunning() const { return shurikenRunning_; }

  static void reflect(ClassBuilder<powerController>& c);

 private:
  void snowDetector();
  void disableSnowPower();
  void fireDetector();
  void animationDeactivator();
  void disableFirePower();
  void deactivateShurikenAnimation();

  // false when the power has no use left or is still running.
  bool begin(const Ref<SceneObject>& effect, int& uses, bool& running, const Ref<Button>& button,
             std::string_view animatorBool);
  void finish(const Ref<SceneObject>& effect, int uses, bool& running, const Ref<Button>& button,
              const Ref<Text>& label);
  void grant(int& uses, bool running, const Ref<Button>& button, const Ref<Text>& label);
  void lockInput(bool locked);
  void setAnimatorBool(std::string_view name, bool value);

  bool snowRunning_ = false;
  bool fireRunning_ = false;
  bool shurikenRunning_ = false;
};

}  // namespace sf
