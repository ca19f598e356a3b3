#pragma once

#include <optional>
#include <string>

namespace sf {

// Names the template that a scene singleton's instance is made from when the
// scene has none. A type carries it as `static PrefabAttribute prefab()`.
struct PrefabAttribute {
  std::optional<std::string> Name;  // empty optional: no name given

  PrefabAttribute() = default;
  explicit PrefabAttribute(std::string name) : Name(std::move(name)) {}

  bool hasName() const { return Name && !Name->empty(); }
};

}  // namespace sf
