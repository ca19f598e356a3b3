/*
 * Relays animation events to the marker manager that is current and to one shield. Marker events
 * run through forward, which asks manager() for the receiver and drops the call when there is
 * none; shield events do the same through shield(). Both lookups log a missing receiver once
 * rather than on each event, so a looping clip does not fill the log. The weapon switch events end
 * in switchTo, which decides where later marker events go.
 */
#include "combat/Tarn_Weapon_Animation_Events.h"

#include "combat/Tarn_Marker_Manager.h"
#include "combat/Tarn_Shield.h"
#include "platform/world.h"

namespace sf {

void Tarn_Weapon_Animation_Events::reflect(ClassBuilder<Tarn_Weapon_Animation_Events>& c) {
  using R = Tarn_Weapon_Animation_Events;
  // The weapon slots are spelled "Manger" and the switch events "Manager"; each string repeats the
  // spelling of its own member.
  c.field("MarkerManager", &R::MarkerManager)
      .field("Shield", &R::Shield)
      .field("InfoAndAnimationEvents", &R::InfoAndAnimationEvents)
      .field("Weapon1MarkerManger", &R::Weapon1MarkerManger)
      .field("Weapon2MarkerManger", &R::Weapon2MarkerManger)
      .field("Weapon3MarkerManger", &R::Weapon3MarkerManger)
      .field("Weapon4MarkerManger", &R::Weapon4MarkerManger)
      .field("Weapon5MarkerManger", &R::Weapon5MarkerManger)
      .field("Weapon6MarkerManger", &R::Weapon6MarkerManger)
      .field("Weapon7MarkerManger", &R::Weapon7MarkerManger)
      .field("Weapon8MarkerManger", &R::Weapon8MarkerManger)
      .field("Weapon9MarkerManger", &R::Weapon9MarkerManger)
      .field("Weapon10MarkerManger", &R::Weapon10MarkerManger)
      .field("DisableMarkersOnManagerSwitch", &R::DisableMarkersOnManagerSwitch)
      .op("EnableShieldCollider", &R::EnableShieldCollider)
      .op("DisableShieldCollider", &R::DisableShieldCollider)
      .op("EnableMarkers", &R::EnableMarkers)
      .op("DisableMarkers", &R::DisableMarkers)
      .op("ClearTargets", &R::ClearTargets)
      .op("Stagger", &R::Stagger)
      .op("CancelStagger", &R::CancelStagger)
      .op("SetDamage1", &R::SetDamage1)
      .op("SetDamage2", &R::SetDamage2)
      .op("SetDamage3", &R::SetDamage3)
      .op("SetDamage4", &R::SetDamage4)
      .op("SetDamage5", &R::SetDamage5)
      .op("SetDamage6", &R::SetDamage6)
      .op("SetDamage7", &R::SetDamage7)
      .op("SetDamage8", &R::SetDamage8)
      .op("SetDamage9", &R::SetDamage9)
      .op("SetWeapon1MarkerManager", &R::SetWeapon1MarkerManager)
      .op("SetWeapon2MarkerManager", &R::SetWeapon2MarkerManager)
      .op("SetWeapon3MarkerManager", &R::SetWeapon3MarkerManager)
      .op("SetWeapon4MarkerManager", &R::SetWeapon4MarkerManager)
      .op("SetWeapon5MarkerManager", &R::SetWeapon5MarkerManager)
      .op("SetWeapon6MarkerManager", &R::SetWeapon6MarkerManager)
      .op("SetWeapon7MarkerManager", &R::SetWeapon7MarkerManager)
      .op("SetWeapon8MarkerManager", &R::SetWeapon8MarkerManager)
      .op("SetWeapon9MarkerManager", &R::SetWeapon9MarkerManager)
      .op("SetWeapon10MarkerManager", &R::SetWeapon10MarkerManager);
}

// The flag stays set until switchTo clears it, so if the manager is lost again without a switch in
// between, no second message appears.
Tarn_Marker_Manager* Tarn_Weapon_Animation_Events::manager() {
  Tarn_Marker_Manager* m = MarkerManager.get();
  if (!m && !warnedManager_) {
    warnedManager_ = true;
    warn("no current marker manager; its weapon events are ignored");
  }
  return m;
}

// Works like manager(), except that no method clears warnedShield_, so a missing shield is logged
// at most once in the component's life.
Tarn_Shield* Tarn_Weapon_Animation_Events::shield() {
  Tarn_Shield* s = Shield.get();
  if (!s && !warnedShield_) {
    warnedShield_ = true;
    warn("no Shield; its shield events are ignored");
  }
  return s;
}

void Tarn_Weapon_Animation_Events::EnableShieldCollider() {
  if (Tarn_Shield* s = shield()) s->EnableShieldCollider();
}
void Tarn_Weapon_Animation_Events::DisableShieldCollider() {
  if (Tarn_Shield* s = shield()) s->DisableShieldCollider();
}
// Takes a pointer to a marker manager method without arguments or result, so the null test and the
// warning live in one place. An event that needed a parameter could not pass through here.
void Tarn_Weapon_Animation_Events::forward(void (Tarn_Marker_Manager::*op)()) {
  if (Tarn_Marker_Manager* m = manager()) (m->*op)();
}

// The receiver is looked up when the event fires, not when the swing began. If a clip enables the
// markers of weapon 1 and a switch to weapon 2 follows, the clip's DisableMarkers event reaches
// weapon 2.
void Tarn_Weapon_Animation_Events::EnableMarkers() { forward(&Tarn_Marker_Manager::EnableMarkers); }
void Tarn_Weapon_Animation_Events::DisableMarkers() { forward(&Tarn_Marker_Manager::DisableMarkers); }
void Tarn_Weapon_Animation_Events::ClearTargets() { forward(&Tarn_Marker_Manager::ClearTargets); }
void Tarn_Weapon_Animation_Events::Stagger() { forward(&Tarn_Marker_Manager::Stagger); }
void Tarn_Weapon_Animation_Events::CancelStagger() { forward(&Tarn_Marker_Manager::CancelStagger); }
// The damage events choose among values stored on the current manager: if its _damageType3 is 25,
// SetDamage3 makes its _damage 25. The choice belongs to that manager and does not carry over to
// the next weapon on a switch.
void Tarn_Weapon_Animation_Events::SetDamage1() { forward(&Tarn_Marker_Manager::SetDamage1); }
void Tarn_Weapon_Animation_Events::SetDamage2() { forward(&Tarn_Marker_Manager::SetDamage2); }
void Tarn_Weapon_Animation_Events::SetDamage3() { forward(&Tarn_Marker_Manager::SetDamage3); }
void Tarn_Weapon_Animation_Events::SetDamage4() { forward(&Tarn_Marker_Manager::SetDamage4); }
void Tarn_Weapon_Animation_Events::SetDamage5() { forward(&Tarn_Marker_Manager::SetDamage5); }
void Tarn_Weapon_Animation_Events::SetDamage6() { forward(&Tarn_Marker_Manager::SetDamage6); }
void Tarn_Weapon_Animation_Events::SetDamage7() { forward(&Tarn_Marker_Manager::SetDamage7); }
void Tarn_Weapon_Animation_Events::SetDamage8() { forward(&Tarn_Marker_Manager::SetDamage8); }
void Tarn_Weapon_Animation_Events::SetDamage9() { forward(&Tarn_Marker_Manager::SetDamage9); }

void Tarn_Weapon_Animation_Events::switchTo(const Ref<Tarn_Marker_Manager>& next) {
  // This must come before the assignment below, or DisableMarkers would go to the incoming weapon
  // and leave the outgoing one in its swing. Choosing the weapon already in hand ends its swing
  // too. With the option off, the old manager keeps its markers as they are and stops receiving
  // events from here.
  if (DisableMarkersOnManagerSwitch) {
    // Reads the reference directly instead of calling manager(), so a switch away from an empty
    // slot logs nothing.
    if (Tarn_Marker_Manager* m = MarkerManager.get()) m->DisableMarkers();
  }
  // An empty slot is accepted: marker events are then ignored until a switch to a filled one.
  MarkerManager = next;
  warnedManager_ = false;  // an empty slot is reported once per switch
}

}  // namespace sf
