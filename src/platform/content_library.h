#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content_reader.h"
#include "platform/log.h"
#include "platform/world.h"

namespace sf {

// Named content read once per World (one run of the game): animator
// controllers, cutscenes, templates. Each is the file
// content/<folder>/<name>.yaml, made into what its users share by the
// maker given on the first ask; later asks get the same, also the null of a
// missing, refused or unbuildable file, so its errors are reported once.
class ContentLibrary {
 public:
  static ContentLibrary& of(World& world) { return world.runState<ContentLibrary>(); }

  // T is const: what is shared is never changed. `what` names the kind in
  // messages ("template"); `errors` (when given)
  // counts the file's errors on its first read. `make(ContentReader&)`
  // returns a std::shared_ptr<T> and reports through the reader.
  template <class T, class Make>
  std::shared_ptr<T> get(World& world, std::string_view what, std::string_view folder, std::string_view name,
                         Make&& make, int* errors = nullptr) {
    std::string key = std::string(folder) + "/" + std::string(name);
    if (const auto it = items_.find(key); it != items_.end()) {
      if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
        fail(world, errors, std::string(what) + " \"" + std::string(name) + "\" contains itself");
      }
      return std::static_pointer_cast<T>(it->second);
    }
    std::shared_ptr<const void>& slot = items_[key];
    if (!ContentReader::isPlainName(name)) {
      fail(world, errors, std::string(what) + ": expected a plain name, got \"" + std::string(name) + "\"");
      return nullptr;
    }
    const std::filesystem::path& dir = world.config().contentDir;
    const std::filesystem::path file = dir / folder / (std::string(name) + ".yaml");
    ContentReader reader(world.log(), ContentReader::labelFor(file, dir));
    std::shared_ptr<T> made;
    if (reader.parseFile(file)) {
      loading_.push_back(key);
      made = make(reader);
      loading_.pop_back();
    }
    if (errors) *errors += reader.errorCount();
    slot = made;
    return made;
  }

 private:
  static void fail(World& world, int* errors, const std::string& text) {
    world.log().error(text);
    if (errors) ++*errors;
  }

  std::unordered_map<std::string, std::shared_ptr<const void>> items_;
  std::vector<std::string> loading_;  // being made: asked again, it contains itself
};

}  // namespace sf
