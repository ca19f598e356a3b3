#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

class Text;

// On a level's end panel: says why the level ended. When the panel comes up
// it takes the mission's last message as its subtitle, with the line a
// scene gives for that message under it, and hides what showed the message
// in play, so nothing reads through the panel.
class EndPanelReason final : public Component {
 public:
  struct Detail {
    std::string message;  // a mission message, as shown in play
    std::string text;     // what it means, in a player's words
    static void reflect(ClassBuilder<Detail>& c);
  };

  Ref<Text> message;  // the mission message label
  Ref<Text> subtitle;
  Ref<Text> detail;  // empty: no second line
  std::vector<Detail> details;
  std::string fallback;                // the subtitle when no message was shown
  std::vector<Ref<SceneObject>> hide;  // hidden while the panel is up

  void enabled() override;
  static void reflect(ClassBuilder<EndPanelReason>& c);
};

}  // namespace sf
