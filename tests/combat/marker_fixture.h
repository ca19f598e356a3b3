#pragma once

// A world for the marker hit detection: bodies, limbs, shields and a weapon
// whose markers a test places by hand before each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "combat/Tarn_Limb_Hitbox.h"
#include "combat/Tarn_Main_Health.h"
#include "combat/Tarn_Marker.h"
#include "combat/Tarn_Marker_Manager.h"
#include "combat/Tarn_Shield.h"
#include "platform/animation.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf::test {

inline constexpr int kHitLayer = 8;

class MarkerTest : public GameTest {
 protected:
  int played(const std::string& clip) const {
    int n = 0;
    for (const std::string& c : world->audio().played()) n += c == clip;
    return n;
  }
  // Copies of `name` in the scene, not counting the template itself.
  int copiesOf(const std::string& name) const {
    int n = 0;
    for (SceneObject* r : world->roots()) {
      n += r->name() == name && std::find(templates.begin(), templates.end(), r) == templates.end();
    }
    return n;
  }

  // An inactive object to copy, as a template is.
  SceneObject& templateNamed(const std::string& name) {
    SceneObject& o = world->createObject(name);
    o.setActive(false);
    templates.push_back(&o);
    return o;
  }

  // A solid box on the hit layer.
  SceneObject& box(const std::string& name, Vec3 at, Vec3 size, const std::string& tag,
                   SceneObject* parent = nullptr) {
    SceneObject& o = world->createObject(name, parent);
    o.setTag(tag);
    o.setLayer(kHitLayer);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }

  // A body whose health sits on its root, with an animator, a legacy
  // animation and a sound source for the reactions.
  Tarn_Main_Health& body(const std::string& name, int health) {
    SceneObject& o = world->createObject(name);
    auto& h = o.addComponent<Tarn_Main_Health>();
    h._health = health;
    h._hurtAnimator = &o.addComponent<Animator>();
    h._deathAnimator = h._hurtAnimator;
    h._hurtLegacyAnimation = &o.addComponent<Animation>();
    h._deathLegacyAnimation = h._hurtLegacyAnimation;
    h.SoundSource = &o.addComponent<AudioSource>();
    h._numberOfHurtAnimations = h._numberOfDeathAnimations = 1;
    h._numberOfHurtSounds = h._numberOfDeathSounds = 1;
    h.HurtSound1 = "hurt";
    h.DeathSound1 = "death";
    h._sendDeathMessage = &o;
    o.addComponent<Probe>();
    return h;
  }
  Tarn_Limb_Hitbox& limb(Tarn_Main_Health& h, const std::string& name, Vec3 at) {
    SceneObject& o = box(name, at, {1, 1, 0.2f}, "Enemy", &h.object());
    auto& l = o.addComponent<Tarn_Limb_Hitbox>();
    l.MainHealth = &h;
    return l;
  }
  // A shield plate across z = at.z, its front toward -z where the attacker stands.
  Tarn_Shield& shield(Tarn_Main_Health& owner, Vec3 at) {
    SceneObject& o = box("Shield", at, {1, 1, 0.2f}, "Shield", &owner.object());
    auto& s = o.addComponent<Tarn_Shield>();
    s._ParentHealth = &owner;
    s._shieldCollider1 = o.getComponent<BoxCollider>();
    auto spot = [&](const char* n, Vec3 local) {
      SceneObject& p = world->createObject(n, &o);
      p.transform().localPosition = local;
      return &p;
    };
    s._ShieldBackSpot = spot("Back", {0, 0, 0.5f});
    s._ShieldCenterSpot = spot("Center", {0, 0, -0.1f});
    s._ShieldEdgeSpot1 = spot("Edge1", {0.5f, 0, -0.1f});
    s._ShieldEdgeSpot2 = spot("Edge2", {-0.5f, 0, -0.1f});
    s._BlockAnimator = owner._hurtAnimator;
    s._BlockLegacyAnimation = owner._hurtLegacyAnimation;
    s._numberOfBlockAnimations = 1;
    s.SoundSource = owner.SoundSource;
    s._numberOfBlockSounds = 1;
    s.BlockSound1 = "block";
    owner._shield = &s;
    return s;
  }

  // The attacker: an origin at (0, 0, -3), a manager with `markers` markers.
  Tarn_Marker_Manager& weapon(int markers) {
    SceneObject& a = world->createObject("Attacker");
    a.transform().setPosition({0, 0, -3});
    attacker = &a;
    SceneObject& w = world->createObject("Weapon", &a);
    auto& m = w.addComponent<Tarn_Marker_Manager>();
    m._advShieldDetectionOrigin = &a;
    m._damage = 10;
    m.SoundSource = &w.addComponent<AudioSource>();
    m._numberOfTargetHitSounds = m._numberOfShieldHitSounds = m._numberOfWallHitSounds = 1;
    m.TargetHitSound1 = "flesh";
    m.ShieldHitSound1 = "clang";
    m.WallHitSound1 = "wall";
    m._staggerLegacyAnimation = &a.addComponent<Animation>();
    for (int i = 0; i < markers; ++i) {
      SceneObject& mo = world->createObject("Marker" + std::to_string(i), &w);
      mo.addComponent<Tarn_Marker>()._layers = 1 << kHitLayer;
      marker.push_back(&mo);
    }
    return m;
  }
  // Starts a swing with marker i at from[i], then moves it to to[i] and runs a frame.
  void swing(Tarn_Marker_Manager& m, std::vector<Vec3> from, std::vector<Vec3> to) {
    place(from);
    m.EnableMarkers();
    cut(to);
  }
  void place(const std::vector<Vec3>& at) {
    for (std::size_t i = 0; i < at.size(); ++i) marker[i]->transform().setPosition(at[i]);
  }
  // Moves the markers on and runs a frame (in the same swing).
  void cut(const std::vector<Vec3>& to) {
    place(to);
    frames(1);
  }

  SceneObject* attacker = nullptr;
  std::vector<SceneObject*> marker;
  std::vector<SceneObject*> templates;
};

}  // namespace sf::test
