#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace sf {

class Camera;

// Keeps `CamToCopy`'s field of view equal to the own camera's, so that the
// two zoom together. The own camera is the source.
class cameraCopier final : public Component {
 public:
  Ref<Camera> CamToCopy;
  Ref<Camera> thisCamera;  // found on the own object when it starts

  void started() override;
  void lateUpdate() override;
  static void reflect(ClassBuilder<cameraCopier>& c);
};

}  // namespace sf
