#include "powers/Cooldown.h"

#include <algorithm>

#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

void Cooldown::reflect(ClassBuilder<Cooldown>& c) {
  c.field("cooldownIMG", &Cooldown::cooldownIMG)
      .field("coolingDown", &Cooldown::coolingDown)
      .field("waitTime", &Cooldown::waitTime)
      .field("specialBtn", &Cooldown::specialBtn)
      .field("specialBack", &Cooldown::specialBack)
      .op("cooldownYES", &Cooldown::cooldownYES)
      .op("cooldownNO", &Cooldown::cooldownNO);
}

void Cooldown::cooldownYES() {
  coolingDown = true;
  if (specialBack) specialBack->setActive(true);
  if (specialBtn) {
    if (Button* b = specialBtn->getComponent<Button>()) b->interactable = false;
    if (Image* img = specialBtn->getComponent<Image>()) img->fillAmount = 0.0f;
  }
  // The fill watched below starts empty too, so each cooldown lasts its full time.
  if (cooldownIMG) cooldownIMG->fillAmount = 0.0f;
}

void Cooldown::cooldownNO() {
  coolingDown = false;
  if (specialBack) specialBack->setActive(false);
  if (specialBtn) {
    if (Button* b = specialBtn->getComponent<Button>()) b->interactable = true;
  }
}

void Cooldown::update() {
  // Only a running cooldown frees the button: a full image at rest must not
  // force it back on.
  if (!coolingDown) return;
  if (!cooldownIMG || waitTime <= 0.0f) {
    if (cooldownIMG) cooldownIMG->fillAmount = 1.0f;
    cooldownNO();
    return;
  }
  Image& img = *cooldownIMG;
  img.fillAmount = std::min(1.0f, img.fillAmount + (0.1f / waitTime) * world().time().deltaTime);
  if (img.fillAmount >= 1.0f) cooldownNO();
}

}  // namespace sf
