#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect.h"

namespace sf {

class ContentReader;
class World;

// A state machine read from content/animators/NAME.yaml (format in
// content/animators/README.md). Shared by every Animator that names it;
// all names are resolved to indices when it loads.
struct AnimatorController {
  enum class ParamType { Bool, Int, Float, Trigger };
  struct Param {
    std::string name;
    ParamType type = ParamType::Float;
    float value = 0.0f;  // default; bools and triggers are 0 or 1
  };
  struct Event {
    float time = 0.0f;
    std::string op;
    Value arg;
    int index = 0;  // among all events of the controller, for per-object receivers
  };
  struct State {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    int next = -1;              // state entered when a non-looping state ends
    std::vector<Event> events;  // by time
  };
  // `Set`: trigger set or bool true.
  enum class Compare { Set, Equals, Greater, Less };
  struct Condition {
    int param = -1;
    Compare compare = Compare::Set;
    float value = 0.0f;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = -1;
    float exitTime = -1.0f;  // normalised time the source must reach; < 0 any time
    std::vector<Condition> conditions;
  };

  std::string name;
  std::vector<Param> params;
  std::vector<State> states;
  std::vector<Transition> transitions;
  int defaultState = -1;
  int eventCount = 0;

  int findState(std::string_view state) const;
  int findParam(std::string_view param) const;

  // Builds a controller from the reader's document, reporting through it.
  // `registry`, when given, checks event operations.
  static std::shared_ptr<AnimatorController> fromYaml(ContentReader& reader, const Registry* registry);
  // Reads content/animators/NAME.yaml once per World and name; a missing or
  // broken file is logged once and yields nullptr.
  static std::shared_ptr<const AnimatorController> load(World& world, std::string_view name);
};

}  // namespace sf
