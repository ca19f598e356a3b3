/*
 * Poses a weapon pivot each frame from the animator's current state. The first arc matching that
 * state gives a blended rotation on top of the rest pose, and with no match the pivot returns to
 * rest. States are compared by index after resolve has read the controller, or by name if there is
 * none.
 */
#include "combat/WeaponSwing.h"

#include <algorithm>
#include <cmath>

#include "combat/Tarn_Marker_Manager.h"
#include "platform/animator.h"
#include "platform/animator_controller.h"
#include "platform/world.h"

namespace sf {

void WeaponSwing::Arc::reflect(ClassBuilder<Arc>& c) {
  c.field("state", &Arc::state)
      .field("start", &Arc::start)
      .field("end", &Arc::end)
      .field("from", &Arc::from)
      .field("to", &Arc::to);
}

void WeaponSwing::reflect(ClassBuilder<WeaponSwing>& c) {
  c.field("animator", &WeaponSwing::animator).field("arcs", &WeaponSwing::arcs);
}

// Taken before lateUpdate first overwrites the rotation, which would otherwise become part of the
// rest pose.
void WeaponSwing::created() { rest_ = transform().localRotation; }

void WeaponSwing::started() {
  if (!animator) animator = object().getComponentInParent<Animator>();
}

void WeaponSwing::resolve(const Animator& a) {
  const AnimatorController* controller = a.controllerData();
  for (Arc& arc : arcs) {
    // A state the controller lacks gets -1, which the match in lateUpdate rejects.
    arc.stateIndex = controller ? controller->findState(arc.state) : -1;
    arc.loops = arc.stateIndex >= 0 && controller->states[static_cast<std::size_t>(arc.stateIndex)].loop;
  }
  byName_ = controller == nullptr;
  generation_ = a.controllerGeneration();
}

void WeaponSwing::lateUpdate() {
  const Animator* a = animator.get();
  const Arc* arc = nullptr;
  if (a) {
    if (a->controllerGeneration() != generation_) resolve(*a);
    const int state = a->currentStateIndex();
    for (const Arc& candidate : arcs) {
      if (byName_ ? candidate.state == a->currentState() : state >= 0 && candidate.stateIndex == state) {
        arc = &candidate;
        break;
      }
    }
  }
  // Runs only when leaving an arc, not when entering one from rest.
  if (arc != current_ && current_) {
    if (auto* m = object().getComponent<Tarn_Marker_Manager>(); m && m->_markersAreEnabled)
      m->DisableMarkers();
  }
  current_ = arc;
  if (!arc) {
    transform().localRotation = rest_;
    return;
  }
  float time = a->normalizedTime();
  // Keeps the fraction: 2.25 becomes 0.25.
  if (arc->loops) time -= std::floor(time);
  const float span = arc->end - arc->start;
  // With start 0.2 and end 0.6, time 0.3 gives 0.25, eased to about 0.16. An empty span jumps
  // straight to the end pose.
  float t = span > 0.0f ? (time - arc->start) / span : (time >= arc->start ? 1.0f : 0.0f);
  t = std::clamp(t, 0.0f, 1.0f);
  t = t * t * (3.0f - 2.0f * t);  // eases in and out like a real cut
  // Angles, not rotations, are blended: a sweep may pass half a turn.
  transform().localRotation = glm::normalize(rest_ * quatFromEuler(glm::mix(arc->from, arc->to, t)));
}

}  // namespace sf
