/*
 * Holds no behaviour: it only registers the dome's two colours and radius with reflection.
 */
#include "platform/packages/SkyDome.h"

namespace sf {

void SkyDome::reflect(ClassBuilder<SkyDome>& c) {
  c.field("zenithColor", &SkyDome::zenithColor)
      .field("horizonColor", &SkyDome::horizonColor)
      .field("radius", &SkyDome::radius);
}

}  // namespace sf
