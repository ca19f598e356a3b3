/*
 * Loads a YAML document from a file or a text and gives the code that walks it strict value
 * readers. Problems are reported through error(), which counts them and logs them with the label
 * and a line. The read() overloads and readFloats() only return false, so their caller reports;
 * readArg() and onlyKeys() report for themselves. The last line seen is shared state: lineOf()
 * updates it, and a node without a position borrows it.
 */
#include "platform/content_reader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/content_limits.h"
#include "platform/log.h"

namespace sf {

ContentReader::ContentReader(Log& log, std::string label) : log_(log), label_(std::move(label)) {}

bool ContentReader::parseFile(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  // Tested before the size is used: on failure file_size() returns the largest value of its type,
  // which would be reported as a huge file.
  if (ec || !in) {
    error(1, "expected a readable content file, got none");
    return false;
  }
  // Refused before it is read: a huge file must not fill memory first.
  if (size > ContentLimits::kMaxFileBytes) {
    error(1, "expected a file of at most " + std::to_string(ContentLimits::kMaxFileBytes) + " bytes, got " +
                 std::to_string(size));
    return false;
  }
  std::stringstream text;
  // An empty file puts no characters in and sets the stream's fail bit; str() still gives an empty
  // text, which parses to a null document.
  text << in.rdbuf();
  return parseText(text.str());
}

bool ContentReader::parseText(std::string_view text) {
  int line = 1;
  std::string why;
  if (parseWithinLimits(text, doc_, line, why)) return true;
  error(line, why);
  return false;
}

int ContentReader::lineOf(const YAML::Node& n) {
  if (n.IsDefined()) {
    const YAML::Mark m = n.Mark();
    if (m.line >= 0) lastLine_ = m.line + 1;
  }
  return lastLine_;
}

void ContentReader::error(int line, std::string_view text) {
  ++errors_;
  log_.error(label_ + ":" + std::to_string(line) + ": " + std::string(text));
}

void ContentReader::expected(const YAML::Node& at, std::string_view what) {
  error(lineOf(at), "expected " + std::string(what) + ", got " + describe(at));
}

void ContentReader::onlyKeys(const YAML::Node& n, std::initializer_list<std::string_view> keys,
                             std::string_view what) {
  if (!n.IsMap()) return;
  for (const auto& kv : n) {
    const std::string& k = kv.first.Scalar();
    if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
    std::string list;
    std::size_t i = 0;
    for (std::string_view key : keys) {
      // Keys a, b and c read "a, b or c"; a single key stands alone.
      list += i == 0 ? "" : (i + 1 == keys.size() ? " or " : ", ");
      list += key;
      ++i;
    }
    error(lineOf(kv.first), "expected " + list + " in " + std::string(what) + ", got \"" + k + "\"");
  }
}

std::string ContentReader::describe(const YAML::Node& n) {
  // Undefined comes first, because the type queries can throw on the node a missing key yields.
  if (!n.IsDefined() || n.IsNull()) return "nothing";
  if (n.IsScalar()) return "\"" + n.Scalar() + "\"";
  if (n.IsSequence()) return "a list of " + std::to_string(n.size());
  if (n.IsMap()) return "a map";
  return "something else";
}

bool ContentReader::read(const YAML::Node& n, bool& out) {
  Arg a;
  if (!n.IsScalar() || !parseArg(n.Scalar(), ArgKind::Bool, a)) return false;
  out = a.b;
  return true;
}

bool ContentReader::read(const YAML::Node& n, int& out) {
  Arg a;
  if (!n.IsScalar() || !parseArg(n.Scalar(), ArgKind::Int, a)) return false;
  out = a.i;
  return true;
}

bool ContentReader::read(const YAML::Node& n, float& out) {
  Arg a;
  if (!n.IsScalar() || !parseArg(n.Scalar(), ArgKind::Float, a)) return false;
  out = a.f;
  return true;
}

bool ContentReader::readFloats(const YAML::Node& n, std::size_t count, float* out) {
  if (!n.IsSequence() || n.size() != count) return false;
  // Holds the values until all have parsed, so a bad third element leaves `out` untouched. `count`
  // must be at most 4, the size of this array.
  float v[4];
  for (std::size_t i = 0; i < count; ++i) {
    if (!read(n[i], v[i])) return false;
  }
  std::copy(v, v + count, out);
  return true;
}

bool ContentReader::readArg(const YAML::Node& n, ArgKind kind, std::string_view what, Arg& out) {
  if (n.IsScalar() && parseArg(n.Scalar(), kind, out)) return true;
  if (kind == ArgKind::None) {
    expected(n, "no argument for " + std::string(what));
  } else if (kind == ArgKind::Object) {
    expected(n, "an object path for " + std::string(what));
  } else {
    expected(n, std::string("an argument of type ") + argKindName(kind) + " for " + std::string(what));
  }
  return false;
}

bool ContentReader::isPlainName(std::string_view n) {
  // Refusing a leading dot rules out "." and ".."; the character set below has no slash or
  // backslash.
  if (n.empty() || n.size() > 128 || n.front() == '.') return false;
  return std::all_of(n.begin(), n.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ' ';
  });
}

std::string ContentReader::labelFor(const std::filesystem::path& file,
                                    const std::filesystem::path& contentDir) {
  if (!contentDir.empty()) {
    // Relative to the parent, so the content folder's own name stays in the label:
    // /g/content/scenes/a.yaml with /g/content gives content/scenes/a.yaml. A result that starts
    // with ".." lies outside, and the full path is used.
    const auto rel = file.lexically_relative(contentDir.parent_path());
    if (!rel.empty() && *rel.begin() != "..") return rel.string();
  }
  return file.string();
}

}  // namespace sf
