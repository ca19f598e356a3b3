/*
 * Starts a clip by recording its name and raising a count; a refused name leaves both as they
 * were.
 */
#include "platform/animation.h"

#include <algorithm>

namespace sf {

void Animation::play(std::string_view name) {
  if (name.empty()) return;
  if (!clips.empty() && std::find(clips.begin(), clips.end(), name) == clips.end()) return;
  clip.assign(name);
  // Playing the same clip again changes only this.
  ++plays;
}

void Animation::reflect(ClassBuilder<Animation>& c) {
  c.field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("plays", &Animation::plays)
      .op("Play", &Animation::playClip);
}

}  // namespace sf
