#include "scripting/Subscriber.h"

#include "platform/packages/Character.h"

namespace sf {

void Subscriber::started() {
  if (!enemy) return;
  // The listener belongs to this component, so it ends with it.
  enemy->onDeath.addListener(*this, [this](SceneObject* dead) { OpenEnemyObject(dead); });
}

void Subscriber::OpenEnemyObject(SceneObject* _obj) {
  if (toOpen) toOpen->setActive(true);
}

void Subscriber::reflect(ClassBuilder<Subscriber>& c) {
  c.field("enemy", &Subscriber::enemy)
      .field("toOpen", &Subscriber::toOpen)
      .op("OpenEnemyObject", &Subscriber::OpenEnemyObject);
}

}  // namespace sf
