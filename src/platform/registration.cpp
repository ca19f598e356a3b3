#include "platform/registration.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace sf {

void registerPlatformComponents(Registry& r) {
  r.add<BoxCollider>("BoxCollider");
  r.add<SphereCollider>("SphereCollider");
  r.add<CapsuleCollider>("CapsuleCollider");
  r.add<AudioSource>("AudioSource");
}

void registerAll(Registry& r) {
  registerPlatformComponents(r);
  registerPackageComponents(r);
  registerGameComponents(r);
}

}  // namespace sf
