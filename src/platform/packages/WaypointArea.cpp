#include "platform/packages/WaypointArea.h"

#include "platform/world.h"

namespace sf {

int WaypointArea::count() const { return 0; }
Vec3 WaypointArea::pointAt(int index) const { return Vec3{0.0f}; }
int WaypointArea::next(int index, int& direction) const { return 0; }
int WaypointArea::nearest(Vec3 position) const { return 0; }

void WaypointArea::reflect(ClassBuilder<WaypointArea>& c) {
  c.field("points", &WaypointArea::points)
      .field("loop", &WaypointArea::loop)
      .field("waitTime", &WaypointArea::waitTime);
}

}  // namespace sf
