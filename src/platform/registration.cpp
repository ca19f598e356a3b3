#include "platform/registration.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sf {

void registerPlatformComponents(Registry& r) {
  r.add<BoxCollider>("BoxCollider");
  r.add<SphereCollider>("SphereCollider");
  r.add<CapsuleCollider>("CapsuleCollider");
  r.add<AudioSource>("AudioSource");
  r.add<Animator>("Animator");
  r.add<MeshRenderer>("MeshRenderer");
  r.add<Camera>("Camera");
  r.add<Canvas>("Canvas");
  r.add<Text>("Text");
  r.add<Image>("Image");
  r.add<Button>("Button");
  r.add<Slider>("Slider");
  r.add<Toggle>("Toggle");
}

}  // namespace sf
