#include "platform/scene_event.h"

#include <algorithm>

#include "platform/scene_object.h"

namespace sf {

void SceneEvent::addListener(const Object& owner, Listener fn) {
  // Listeners of destroyed owners are dropped here, so the list does not grow
  // with every subscriber that came and went.
  if (dispatching_ == 0) {
    std::erase_if(listeners_, [](const Subscription& s) { return s.owner.object() == nullptr; });
  }
  Subscription s;
  s.owner.assign(&owner);
  s.fn = std::make_shared<const Listener>(std::move(fn));
  listeners_.push_back(std::move(s));
}

void SceneEvent::removeListeners(const Object& owner) {
  if (dispatching_ > 0) {
    for (Subscription& s : listeners_) {
      if (s.owner.object() == &owner) s.owner.reset();
    }
    return;
  }
  // Listeners of destroyed owners go too.
  std::erase_if(listeners_, [&](const Subscription& s) {
    const Object* o = s.owner.object();
    return o == &owner || o == nullptr;
  });
}

void SceneEvent::invoke(SceneObject* carried) const {
  // Index loops: a call may add calls or listeners to this very event.
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    const Call& call = calls_[i];
    SceneObject* target = call.target.get();
    if (!target || !call.component || !call.operation) continue;
    Component* c = target->getComponent(*call.component);
    if (!c) continue;
    if (call.arg.kind == ArgKind::None && call.operation->arg == ArgKind::Object && carried) {
      Arg a;
      a.kind = ArgKind::Object;
      a.o = carried;
      call.operation->call(*c, a);
    } else {
      call.operation->call(*c, call.arg);
    }
  }
  ++dispatching_;
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    if (listeners_[i].owner.object()) {
      const std::shared_ptr<const Listener> fn = listeners_[i].fn;  // the listener may unsubscribe itself
      (*fn)(carried);
    }
  }
  --dispatching_;
}

}  // namespace sf
