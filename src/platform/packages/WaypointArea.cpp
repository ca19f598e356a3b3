/*
 * Answers index questions about a route taken from stored local points or, when there are none,
 * from the object's children. The source is chosen afresh on each call, so the route follows later
 * changes to either.
 */
#include "platform/packages/WaypointArea.h"

#include "platform/world.h"

namespace sf {

int WaypointArea::count() const {
  return points.empty() ? static_cast<int>(object().children().size()) : static_cast<int>(points.size());
}

Vec3 WaypointArea::pointAt(int index) const {
  int n = count();
  if (n == 0) return transform().position();
  // Wraps negative indices too: with 4 points, -1 becomes (-1 + 4) % 4 = 3.
  index = ((index % n) + n) % n;
  if (points.empty()) return object().children()[static_cast<std::size_t>(index)]->transform().position();
  return transform().transformPoint(points[static_cast<std::size_t>(index)]);
}

int WaypointArea::next(int index, int& direction) const {
  int n = count();
  if (n <= 1) return 0;
  if (loop) return (index + 1) % n;
  if (direction == 0) direction = 1;
  int i = index + direction;
  // With 4 points, going +1 from 3 gives 4, so the direction flips and the result is 2.
  if (i >= n || i < 0) {
    direction = -direction;
    i = index + direction;
  }
  return i;
}

int WaypointArea::nearest(Vec3 position) const {
  int best = 0;
  float bestD = 1e30f;
  for (int i = 0, n = count(); i < n; ++i) {
    Vec3 d = pointAt(i) - position;
    // Height is ignored; an empty route yields index 0.
    d.y = 0.0f;
    float l = glm::dot(d, d);
    if (l < bestD) {
      bestD = l;
      best = i;
    }
  }
  return best;
}

void WaypointArea::reflect(ClassBuilder<WaypointArea>& c) {
  c.field("points", &WaypointArea::points)
      .field("loop", &WaypointArea::loop)
      .field("waitTime", &WaypointArea::waitTime);
}

}  // namespace sf
