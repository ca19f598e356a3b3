#pragma once

#include <vector>

#include "platform/cached_lookup.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Camera;
class levelController;
class trainingLevel;

// The wait between a mission's last kill (or a training goal met) and the
// level-clear panel shows the win: the banner comes up at once, the fighter
// stands safe (the mission clock stops, the enemies left cannot hurt him),
// and the view turns slowly round him. The verdict's own delays are the
// mission rules'; this only fills them.
class VictoryPause final : public Component {
 public:
  Ref<SceneObject> banner;
  float turnSpeed = 12.0f;  // degrees a second round the fighter
  float lookHeight = 1.2f;  // point on the fighter the view keeps in its centre
  bool won = false;         // read only

  void update() override;
  void lateUpdate() override;
  static void reflect(ClassBuilder<VictoryPause>& c);

 private:
  bool goalMet();
  void begin();

  CachedLookup<levelController> rules_;
  CachedLookup<trainingLevel> training_;
  Ref<SceneObject> fighter_;
  Ref<SceneObject> camera_;
  Vec3 offset_{0.0f};
  std::vector<Camera*> cameras_;
};

}  // namespace sf
