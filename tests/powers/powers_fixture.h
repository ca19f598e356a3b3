/*
 * Builds the scene objects that the power tests share and reads back the state they check.
 * character() creates the effects as children and effect() finds them again by position, so the
 * two have to agree on the order. sphereOn(), locked() and animBool() use the component without a
 * null check and suit only objects that carry it.
 */
#pragma once

#include <string>

#include "../scripting/scripting_fixture.h"
#include "platform/animator.h"
#include "platform/packages/Character.h"
#include "platform/packages/MeleeInput.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace sf::testing {

// A world with the two characters of a level: each with an animator, a
// melee input, its character and three hidden power effects (snow and fire
// with a switched-off sphere).
class PowersWorld : public ScriptWorld {
 protected:
  SceneObject& character(const std::string& name) {
    SceneObject& p = object(name);
    p.setTag("Player");
    p.addComponent<BoxCollider>();
    p.addComponent<Animator>();
    p.addComponent<MeleeInput>();
    p.addComponent<Character>();
    // This order gives the indices for effect(): 0 is Snow, 1 is Fire, 2 is Shuriken.
    for (const char* effect : {"Snow", "Fire", "Shuriken"}) {
      SceneObject& e = object(effect, &p);
      if (std::string(effect) != "Shuriken") {
        auto& sphere = e.addComponent<SphereCollider>();
        sphere.isTrigger = true;
        sphere.setEnabled(false);
      }
      e.setActive(false);
    }
    return p;
  }
  static SceneObject& effect(SceneObject& player, int i) {
    return *player.children()[static_cast<std::size_t>(i)];
  }
  // Not for the shuriken effect, which character() builds without a sphere.
  static bool sphereOn(SceneObject& effectObject) {
    return effectObject.getComponent<SphereCollider>()->isEnabled();
  }
  static bool locked(SceneObject& player) { return player.getComponent<MeleeInput>()->lockInput; }
  static bool animBool(SceneObject& player, const char* name) {
    return player.getComponent<Animator>()->getBool(name);
  }
  Button& button(const std::string& name) { return object(name).addComponent<Button>(); }
  Text& label(const std::string& name) { return object(name).addComponent<Text>(); }
  void pref(const char* key, int v) { world->prefs().setInt(key, v); }
};

}  // namespace sf::testing
