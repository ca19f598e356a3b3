#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Tarn_Marker_Manager;
class Tarn_Shield;

// On a character's animated object: passes its animation events on to the
// marker manager of the weapon in hand, or to the character's shield. Switch
// events choose among up to ten weapons.
class Tarn_Weapon_Animation_Events final : public Component {
 public:
  Ref<Tarn_Marker_Manager> MarkerManager;
  Ref<Tarn_Shield> Shield;
  bool InfoAndAnimationEvents = false;
  Ref<Tarn_Marker_Manager> Weapon1MarkerManger, Weapon2MarkerManger, Weapon3MarkerManger;
  Ref<Tarn_Marker_Manager> Weapon4MarkerManger, Weapon5MarkerManger, Weapon6MarkerManger;
  Ref<Tarn_Marker_Manager> Weapon7MarkerManger, Weapon8MarkerManger, Weapon9MarkerManger;
  Ref<Tarn_Marker_Manager> Weapon10MarkerManger;
  bool DisableMarkersOnManagerSwitch = true;

  void EnableShieldCollider();
  void DisableShieldCollider();
  void EnableMarkers();
  void DisableMarkers();
  void ClearTargets();
  void Stagger();
  void CancelStagger();
  void SetDamage1();
  void SetDamage2();
  void SetDamage3();
  void SetDamage4();
  void SetDamage5();
  void SetDamage6();
  void SetDamage7();
  void SetDamage8();
  void SetDamage9();
  void SetWeapon1MarkerManager() { switchTo(Weapon1MarkerManger); }
  void SetWeapon2MarkerManager() { switchTo(Weapon2MarkerManger); }
  void SetWeapon3MarkerManager() { switchTo(Weapon3MarkerManger); }
  void SetWeapon4MarkerManager() { switchTo(Weapon4MarkerManger); }
  void SetWeapon5MarkerManager() { switchTo(Weapon5MarkerManger); }
  void SetWeapon6MarkerManager() { switchTo(Weapon6MarkerManger); }
  void SetWeapon7MarkerManager() { switchTo(Weapon7MarkerManger); }
  void SetWeapon8MarkerManager() { switchTo(Weapon8MarkerManger); }
  void SetWeapon9MarkerManager() { switchTo(Weapon9MarkerManger); }
  void SetWeapon10MarkerManager() { switchTo(Weapon10MarkerManger); }

  static void reflect(ClassBuilder<Tarn_Weapon_Animation_Events>& c);

 private:
  void switchTo(const Ref<Tarn_Marker_Manager>& next);
  // The current manager, or null after logging once that there is none.
  Tarn_Marker_Manager* manager();
  Tarn_Shield* shield();
  void forward(void (Tarn_Marker_Manager::*op)());
  bool warnedManager_ = false;
  bool warnedShield_ = false;
};

}  // namespace sf
