#include "scripting/ChangeParent.h"

namespace sf {

void ChangeParent::started() { invoke(&ChangeParent::funcToCall, 15.0f); }

void ChangeParent::funcToCall() {
  if (cam1) {
    // Parenting an object under itself or its own child would make a cycle.
    if (cam1.get() == &object() || object().isChildOf(*cam1)) {
      warn("cam1 is this object or one of its parents");
      return;
    }
    cam1->setParent(&object(), true);
  }
  world().log().info("in functocall function");
}

void ChangeParent::reflect(ClassBuilder<ChangeParent>& c) {
  c.field("cam1", &ChangeParent::cam1).op("funcToCall", &ChangeParent::funcToCall);
}

}  // namespace sf
