/*
 * Shared helpers for numbered reactions and for finding objects by name. A reaction rolls a number
 * from 1 and uses it, less one, as an index into five names or clips.
 */
#include "combat/marker_support.h"

#include "platform/animation.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/world.h"

namespace sf {

int rollVariant(Random& random, int count) {
  // Rolled from 0 and shifted: count + 1 would overflow for INT_MAX.
  return count < 1 ? 0 : random.range(0, count) + 1;
}

void playVariant(const Ref<Animator>& animator, const Ref<Animation>& legacy, const VariantNames& names,
                 int roll) {
  // Counts above 5 are allowed, so a roll of 6 reaches this point and plays nothing.
  if (roll < 1 || roll > 5) return;
  const std::string_view state = names[static_cast<std::size_t>(roll - 1)];
  if (Animator* a = animator.get()) a->play(state);
  if (Animation* l = legacy.get()) l->play(state);
}

void playVariantClip(Random& random, const Ref<AudioSource>& source, int count, const VariantClips& clips,
                     int& roll) {
  AudioSource* s = source.get();
  // Leaves before rolling, so the caller's roll stays unchanged.
  if (!s || count < 1) return;
  roll = rollVariant(random, count);
  if (roll > 5) return;
  s->clip = *clips[static_cast<std::size_t>(roll - 1)];
  s->play();
}

namespace {
// Depth first, testing an object before its children; the first match wins.
SceneObject* findInTree(SceneObject& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (SceneObject* child : o.children()) {
    if (SceneObject* hit = findInTree(*child, name)) return hit;
  }
  return nullptr;
}
}  // namespace

SceneObject* findNamedNear(const SceneObject& from, std::string_view name) {
  // The cast lets a const caller receive a mutable object; nothing is modified here.
  SceneObject* root = const_cast<SceneObject*>(&from);
  while (root->parent()) root = root->parent();
  if (SceneObject* hit = findInTree(*root, name)) return hit;
  return from.world().find(name);
}

}  // namespace sf
