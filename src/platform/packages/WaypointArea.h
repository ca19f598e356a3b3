#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sf {

// A patrol route: `points` in the area's local space, or, when empty, the
// positions of the area object's children in order.
class WaypointArea final : public Component {
 public:
  std::vector<Vec3> points;
  bool loop = true;       // false: back and forth
  float waitTime = 1.0f;  // seconds an AI waits at each point

  int count() const;
  Vec3 pointAt(int index) const;  // world position
  // The next index after `index` moving in `direction` (+1/-1; may flip it).
  int next(int index, int& direction) const;
  int nearest(Vec3 position) const;

  static void reflect(ClassBuilder<WaypointArea>& c);
};

}  // namespace sf
