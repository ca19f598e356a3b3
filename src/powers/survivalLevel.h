#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class SceneObject;
class Text;
class Character;

// The survival powers: time and dragon uses, their buttons and labels, and
// the heal the pickups give.
class survivalLevel final : public Component {
 public:
  Ref<Text> timePowerText;
  Ref<Text> dragonPowerText;
  Ref<SceneObject> playerTimePower;
  Ref<SceneObject> playerDragonPower;
  int playerTimePowerCount = 0;
  int playerDragonPowerCount = 0;
  Ref<SceneObject> timeButton;  // a button, an animator off at rest, a first child hidden at rest
  Ref<SceneObject> dragonButton;
  Ref<Character> _player;

  void useTimePower();
  void useDragonPower();
  void increaseTimePower();
  void increaseDragonPower();
  void increaseHealth();

  // The player's character, found on first need: the level activates it.
  Character* player();

  static void reflect(ClassBuilder<survivalLevel>& c);

 private:
  void use(int& count, const Ref<SceneObject>& power, const Ref<SceneObject>& button, const Ref<Text>& label);
};

}  // namespace sf
