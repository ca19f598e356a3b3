#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/object.h"

namespace sf {

class Animator;
class Animation;
class AudioSource;
class Random;
class SceneObject;

// Names of the numbered reaction states, so a reaction builds no text.
using VariantNames = std::array<std::string_view, 5>;
inline constexpr VariantNames kHurtStates{"Hurt1", "Hurt2", "Hurt3", "Hurt4", "Hurt5"};
inline constexpr VariantNames kDeathStates{"Death1", "Death2", "Death3", "Death4", "Death5"};
inline constexpr VariantNames kBlockStates{"Block1", "Block2", "Block3", "Block4", "Block5"};

// A uniform roll from 1 to count; a count below 1 rolls 0 (nothing).
int rollVariant(Random& random, int count);
// Plays variant `roll` (1..5) on the animator and the legacy animation that
// are set; any other roll plays nothing.
void playVariant(const Ref<Animator>& animator, const Ref<Animation>& legacy, const VariantNames& names,
                 int roll);
using VariantClips = std::array<const std::string*, 5>;
// With a source and a count of 1 or more: rolls into `roll` and, for a roll of
// 1..5, makes that clip the source's clip and plays it from the start.
void playVariantClip(Random& random, const Ref<AudioSource>& source, int count, const VariantClips& clips,
                     int& roll);
// The object called `name`: inside the root of `from` first, then anywhere in
// the scene, so each copy of a template finds its own.
SceneObject* findNamedNear(const SceneObject& from, std::string_view name);

}  // namespace sf
