#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"

namespace sf {

class SceneObject;

// Counts the calls a scene event makes to it; playtests and debug scenes read
// the count. countObject also keeps the object the event carried.
class EventCounter final : public Component {
 public:
  int value = 0;
  Ref<SceneObject> lastObject;

  void count() { ++value; }
  void countObject(SceneObject* carried) {
    ++value;
    lastObject = carried;
  }
  void reset() { value = 0; }

  static void reflect(ClassBuilder<EventCounter>& c);
};

}  // namespace sf
