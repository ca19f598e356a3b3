#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/content_tree.h"
#include "platform/reflect.h"

namespace sf {

class Log;

// The one way content files (scenes, templates, animator controllers,
// cutscenes, the build list) are read. Each file is parsed here, and every
// error in it is reported here, to the log, as
//   "content/<folder>/<name>.yaml:<line>: expected ..., got ..."
// The readers of each kind of file walk the document with these helpers and
// skip what is wrong; the rest of the file still loads.
class ContentReader {
 public:
  // `label` names the file in messages (see labelFor).
  ContentReader(Log& log, std::string label);

  // Parses a file or a text. A missing file or a syntax error is reported;
  // then false, and the document stays null.
  bool parseFile(const std::filesystem::path& file);
  bool parseText(std::string_view text);
  ContentNode document() const { return tree_.root(); }

  const std::string& label() const { return label_; }
  int errorCount() const { return errors_; }

  // 1-based line of a node; the last line seen when it has none.
  int lineOf(const ContentNode& n);
  // "label:line: text"; `text` starts with "expected".
  void error(int line, std::string_view text);
  // "expected <expected>, got <what `at` holds>".
  void expected(const ContentNode& at, std::string_view expected);
  // Reports each key of the map `n` that is not one of `keys`.
  void onlyKeys(const ContentNode& n, std::initializer_list<std::string_view> keys, std::string_view what);

  // What a node holds, for "got ...": "nothing", "\"text\"", "a list of 3", "a map".
  static std::string describe(const ContentNode& n);

  // Scalars, strictly: false (and `out` untouched) when `n` is not one of
  // the kind. Numbers are read without the locale and must be finite.
  static bool read(const ContentNode& n, bool& out);
  static bool read(const ContentNode& n, int& out);
  static bool read(const ContentNode& n, float& out);
  // A list of exactly `count` numbers (at most 4).
  static bool readFloats(const ContentNode& n, std::size_t count, float* out);

  // The same, each mistake reported as "expected <what>".
  bool number(const ContentNode& n, float& out);
  bool boolean(const ContentNode& n, bool& out);
  // [x, y, z]; reported as "expected <what> [x, y, z]".
  bool vector3(const ContentNode& n, std::string_view what, Vec3& out);
  // The non-empty text under `key` of the map `n`: "a name for 'key'".
  bool name(const ContentNode& n, std::string_view key, std::string& out);
  // The list under `key` of the map `n`; nothing when absent, null or
  // reported as not a list.
  ContentNode list(const ContentNode& n, std::string_view key);

  // The argument of an operation taking `kind`, from a scalar: an int, a
  // number, true/false, a text, or an object path (kept in `out.s`, resolved
  // by the caller). Reports a mismatch for `what` (Class.operation).
  bool readArg(const ContentNode& n, ValueKind kind, std::string_view what, Value& out);

  // Names of content files: letters, digits, '_', '-', '.' and spaces, not
  // starting with '.', at most 128 characters: never a path.
  static bool isPlainName(std::string_view name);
  // "content/<folder>/<file>" for a file under the content folder, else the path.
  static std::string labelFor(const std::filesystem::path& file, const std::filesystem::path& contentDir);

 private:
  Log& log_;
  std::string label_;
  ContentTree tree_;
  int lastLine_ = 1;
  int errors_ = 0;
};

}  // namespace sf
