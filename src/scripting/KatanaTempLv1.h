#pragma once

#include "platform/world.h"

namespace sf {

// Puts a sword in its fixed display pose when it starts.
class KatanaTempLv1 final : public Component {
 public:
  void started() override;
  static void reflect(ClassBuilder<KatanaTempLv1>& c);
};

}  // namespace sf
