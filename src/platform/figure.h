#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

// How a kind of character dresses: the window builds the figure from these.
struct FigureLook {
  enum class Headgear { None, Topknot, Ponytail, Helmet, Hood, Bandana, StrawHat, HornedHelmet, Cap };
  std::string_view name;
  Color skin;
  Color hair;
  Color top;     // tunic, jacket or armour
  Color bottom;  // trousers
  Color accent;  // belt, trim, headband
  Color gear;    // headgear
  Headgear headgear = Headgear::None;
  float build = 1.0f;    // shoulder and chest width
  float stature = 1.0f;  // height
  bool bareArms = false;
  bool armour = false;  // shoulder plates
  bool cape = false;
  bool masked = false;  // face covered below the eyes
  bool hunched = false;
  bool reaching = false;  // arms held out in front (the walking dead)
};

// An articulated figure drawn for a character in place of its own meshes:
// torso, head, arms and legs posed from the Animator on the same object
// every frame, holding the meshes under its weapon objects in its right
// hand. `look` names one of FigureLook::all(); an unknown one is logged when
// the figure is created and drawn as the first look.
class Figure final : public Component {
 public:
  std::string look = "guard";
  Color tint{0.0f};  // alpha 0: the look's own top colour
  // Objects whose meshes the right hand holds, their origin at the grip;
  // empty: the children named Sword, Swords or Weapon.
  std::vector<Ref<SceneObject>> held;

  // The look `look` names; resolved when the figure is created.
  const FigureLook& resolvedLook() const { return *resolved_; }
  // The look's top colour, or the tint when one is set.
  Color topColor() const { return tint.w > 0.0f ? Color{tint.x, tint.y, tint.z, 1.0f} : resolved_->top; }

  static std::span<const FigureLook> all();
  static const FigureLook* find(std::string_view name);

  void created() override;
  static void reflect(ClassBuilder<Figure>& c);

 private:
  const FigureLook* resolved_ = &all().front();
};

}  // namespace sf
