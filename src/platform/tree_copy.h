#pragma once

#include <functional>
#include <string>

namespace sf {

class Log;
class SceneObject;

// Copies an object tree (a template or a live one) with its components and
// field values. References that point inside the original tree, including
// scene-event targets and arguments, are remapped to the copies; the rest
// stay as they are. Both instantiate and template use in scene files copy
// through here.
class TreeCopy {
 public:
  // Makes a dormant object under `parent` (nullptr: a root).
  using Factory = std::function<SceneObject&(const std::string& name, SceneObject* parent)>;

  static SceneObject& copy(const SceneObject& original, SceneObject* parent, const Factory& make, Log& log);
};

}  // namespace sf
