#pragma once

#include "platform/world.h"

namespace sf {

// Lets a sword trail finish before switching it off.
class ZiveTrailManage : public Component {
 public:
  void turnoff();
  void off();

  static void reflect(ClassBuilder<ZiveTrailManage>& c);
};

}  // namespace sf
