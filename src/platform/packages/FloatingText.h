#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sf {

class World;

struct FloatingTextStyle {
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float size = 24.0f;
  float rise = 1.0f;  // world units per second
  float lifetime = 1.0f;
  static void reflect(ClassBuilder<FloatingTextStyle>& c);
};

// Pooled popups of text at world positions; the window draws the live ones,
// tests and the headless runner read them.
class FloatingText final : public Component {
 public:
  struct Popup {
    std::string text;
    int style = 0;
    Vec3 position{0.0f};
    Color color{1.0f};
    float size = 24.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
    float rise = 1.0f;
    bool live = false;
  };

  std::vector<FloatingTextStyle> styles;  // numbered from 0; an unknown number uses style 0
  int poolSize = 32;
  int liveCount = 0;     // read only
  int shownCount = 0;    // read only: popups shown so far
  std::string lastText;  // read only

  void show(std::string_view text, int style, Vec3 worldPosition);
  const std::vector<Popup>& popups() const { return pool_; }
  // The scene's one floating-text instance, or nullptr.
  static FloatingText* instance(World& world);

  void created() override;
  void update() override;
  static void reflect(ClassBuilder<FloatingText>& c);

 private:
  std::vector<Popup> pool_;
};

}  // namespace sf
