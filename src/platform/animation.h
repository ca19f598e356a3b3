#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/reflect.h"

namespace sf {

// The older clip player some characters still use beside an Animator: plays
// one named clip at a time, from its start. Without a clip list any name
// plays; with one, a name it does not hold is ignored.
class Animation final : public Component {
 public:
  std::vector<std::string> clips;
  std::string clip;  // read only: the clip started last
  int plays = 0;     // read only: clips started so far

  void play(std::string_view name);
  void playClip(std::string name) { play(name); }

  static void reflect(ClassBuilder<Animation>& c);
};

}  // namespace sf
