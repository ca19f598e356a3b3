/*
 * Ties a shield's colliders to the life of its owner and plays the owner's reaction to a block.
 * While enabled, update checks the owner's health and, once that is 0 or below or the owner is
 * unset, drops the colliders and then disables the component. Raising the colliders goes through
 * the same health test, while lowering them is unconditional. BlockStagger stands apart from this:
 * it rolls one animation and one sound and looks at neither health nor colliders.
 */
#include "combat/Tarn_Shield.h"

#include "combat/Tarn_Main_Health.h"
#include "combat/marker_support.h"
#include "platform/animation.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace sf {

void Tarn_Shield::reflect(ClassBuilder<Tarn_Shield>& c) {
  using S = Tarn_Shield;
  c.field("_Info", &S::_Info)
      .field("_ParentHealth", &S::_ParentHealth)
      .field("_ShieldBackSpot", &S::_ShieldBackSpot)
      .field("RemotelyFindShieldBackSpot", &S::RemotelyFindShieldBackSpot)
      .field("_ShieldCenterSpot", &S::_ShieldCenterSpot)
      .field("_ShieldEdgeSpot1", &S::_ShieldEdgeSpot1)
      .field("_ShieldEdgeSpot2", &S::_ShieldEdgeSpot2)
      .field("_ShieldEdgeSpot3", &S::_ShieldEdgeSpot3)
      .field("_ShieldEdgeSpot4", &S::_ShieldEdgeSpot4)
      .field("_ShieldEdgeSpot5", &S::_ShieldEdgeSpot5)
      .field("_ShieldEdgeSpot6", &S::_ShieldEdgeSpot6)
      .field("_ShieldEdgeSpot7", &S::_ShieldEdgeSpot7)
      .field("_ShieldEdgeSpot8", &S::_ShieldEdgeSpot8)
      .field("_numberOfBlockAnimations", &S::_numberOfBlockAnimations)
      .field("_BlockAnimator", &S::_BlockAnimator)
      .field("_BlockLegacyAnimation", &S::_BlockLegacyAnimation)
      .field("SoundSource", &S::SoundSource)
      .field("_numberOfBlockSounds", &S::_numberOfBlockSounds)
      .field("BlockSound1", &S::BlockSound1)
      .field("BlockSound2", &S::BlockSound2)
      .field("BlockSound3", &S::BlockSound3)
      .field("BlockSound4", &S::BlockSound4)
      .field("BlockSound5", &S::BlockSound5)
      .field("_shieldCollider1", &S::_shieldCollider1)
      .field("_shieldCollider2", &S::_shieldCollider2)
      .field("_shieldCollider3", &S::_shieldCollider3)
      .field("_shieldCollider4", &S::_shieldCollider4)
      .field("_shieldCollider5", &S::_shieldCollider5)
      .field("DisableShieldOnDeath", &S::DisableShieldOnDeath)
      .field("_BlockAnim_Randomisation", &S::_BlockAnim_Randomisation)
      .field("_BlockSound_Randomisation", &S::_BlockSound_Randomisation)
      .op("BlockStagger", &S::BlockStagger)
      .op("EnableShieldCollider", &S::EnableShieldCollider)
      .op("DisableShieldCollider", &S::DisableShieldCollider);
}

void Tarn_Shield::started() {
  const std::string& name = RemotelyFindShieldBackSpot;
  // A lone space counts as no name, just like an empty string, so the back spot assigned in the
  // scene stays in use.
  if (name.empty() || name == " ") return;
  if (SceneObject* spot = findNamedNear(object(), name)) {
    _ShieldBackSpot = spot;
  } else {
    warn("no object called \"" + name + "\" for the back spot; keeping the one set in the scene");
  }
}

bool Tarn_Shield::ownerAlive() const {
  const Tarn_Main_Health* owner = _ParentHealth.get();
  // The null test comes first, so an unset owner counts as dead and its health is not read.
  return owner && owner->_health > 0;
}

void Tarn_Shield::update() {
  // An owner that is dead, or gone, holds up no shield.
  if (ownerAlive()) return;
  // The colliders carry their own enabled flags, so they are switched off here explicitly before
  // the component disables itself.
  DisableShieldCollider();
  setEnabled(false);
}

void Tarn_Shield::BlockStagger() {
  Random& random = world().random();
  // With a count of 3 the roll is 1, 2 or 3 and picks Block1 to Block3. A count of 0 rolls 0 and
  // plays nothing, and so does a roll of 6 or more, since only five states are named.
  _BlockAnim_Randomisation = rollVariant(random, _numberOfBlockAnimations);
  playVariant(_BlockAnimator, _BlockLegacyAnimation, kBlockStates, _BlockAnim_Randomisation);
  // The sound has its own count and its own roll, so Block2 can come with BlockSound4.
  playVariantClip(random, SoundSource, _numberOfBlockSounds,
                  {&BlockSound1, &BlockSound2, &BlockSound3, &BlockSound4, &BlockSound5},
                  _BlockSound_Randomisation);
}

void Tarn_Shield::EnableShieldCollider() {
  // A corpse never blocks.
  if (ownerAlive()) switchColliders(true);
}

void Tarn_Shield::DisableShieldCollider() { switchColliders(false); }

void Tarn_Shield::switchColliders(bool on) {
  for (const Ref<Collider>* ref :
       {&_shieldCollider1, &_shieldCollider2, &_shieldCollider3, &_shieldCollider4, &_shieldCollider5}) {
    // Empty slots are skipped, so a shield may fill as few of the five as it needs.
    if (Collider* c = ref->get()) c->setEnabled(on);
  }
}

}  // namespace sf
