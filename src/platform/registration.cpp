/*
 * Adds the platform layer's component types to a registry, where the scene loader later finds them
 * by the type name written in content; a component type that no list adds is reported there as not
 * registered.
 */
#include "platform/registration.h"

#include "platform/animation.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/figure.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sf {

void registerPlatformComponents(Registry& r) {
  r.add<BoxCollider>();
  r.add<SphereCollider>();
  r.add<CapsuleCollider>();
  r.add<AudioSource>();
  r.add<Animator>();
  r.add<Animation>();
  r.add<Material>();
  r.add<MeshRenderer>();
  r.add<ParticleEmitter>();
  r.add<WorldLabel>();
  r.add<Camera>();
  r.add<Figure>();
  r.add<Canvas>();
  r.add<Text>();
  r.add<Image>();
  r.add<Button>();
  r.add<Slider>();
  r.add<Toggle>();
}

}  // namespace sf
