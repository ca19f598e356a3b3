#pragma once

#include <memory>
#include <string>
#include <type_traits>

namespace sf {

class Object;
class World;

namespace detail {
// Outlives the object it names, so references can tell that it is gone.
struct Anchor {
  Object* self;
};
}  // namespace detail

// Base of scene objects and components: anything a scene may reference.
class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

 private:
  // References read empty from now on, as if the object were gone: the
  // world calls it on what it destroys before it frees it.
  friend class World;
  void orphan() { anchor_->self = nullptr; }

  std::shared_ptr<detail::Anchor> anchor_;
};

// Untyped part of Ref, used by the reflection to read and remap references.
class RefBase {
 public:
  Object* object() const { return anchor_ ? anchor_->self : nullptr; }
  void assign(const Object* target) {
    if (target) {
      anchor_ = target->anchor();
    } else {
      anchor_.reset();
    }
  }
  void reset() { anchor_.reset(); }
  const std::shared_ptr<detail::Anchor>& anchorPtr() const { return anchor_; }

 protected:
  std::shared_ptr<detail::Anchor> anchor_;
};

// A reference to an object or component that reads empty once its target is
// destroyed, the way scene references behave in an engine.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target) {        // NOLINT(google-explicit-constructor)
    if (target) anchor_ = static_cast<const Object*>(target)->anchor();
  }
  template <class U>
  Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
      requires std::is_convertible_v<U*, T*> {
    anchor_ = other.anchorPtr();
  }

  T* get() const { return anchor_ ? static_cast<T*>(anchor_->self) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
};

}  // namespace sf
