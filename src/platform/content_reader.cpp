/*
 * Loads one content file into a ContentTree and turns its nodes into typed values, logging
 * mistakes with the file's label and a line. parseFile hands the bytes to parseText, which fills
 * the tree; read and readFloats then convert silently, while number, boolean, vector3, name, list
 * and readArg report a mismatch through expected. Reports end in error, so errorCount covers
 * parsing and walking alike. lineOf remembers the last line it saw, so the order of calls decides
 * which line is named for an absent node.
 */
#include "platform/content_reader.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/content_limits.h"
#include "platform/log.h"

namespace sf {

ContentReader::ContentReader(Log& log, std::string label) : log_(log), label_(std::move(label)) {}

bool ContentReader::parseFile(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  // Both are tested, since a file whose size is known may still fail to open.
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
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Keeps the bytes really read: if the file shrank after its size was taken, the zero padding
  // would otherwise reach the parser.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return parseText(text);
}

bool ContentReader::parseText(std::string_view text) {
  // Checked here too, because a text can arrive without going through parseFile.
  if (text.size() > ContentLimits::kMaxFileBytes) {
    error(1, "expected a file of at most " + std::to_string(ContentLimits::kMaxFileBytes) + " bytes, got " +
                 std::to_string(text.size()));
    return false;
  }
  int line = 1;
  std::string why;
  std::vector<ContentTree::Problem> problems;
  const bool ok =
      tree_.parse(text, {ContentLimits::kMaxDepth, ContentLimits::kMaxValues}, line, why, problems);
  // Problems raise the error count without failing the parse, so a true result can still come with
  // errors.
  for (const ContentTree::Problem& p : problems) error(p.line, p.why);
  if (!ok) error(line, why);
  return ok;
}

int ContentReader::lineOf(const ContentNode& n) {
  if (n.defined()) lastLine_ = n.line();
  return lastLine_;
}

void ContentReader::error(int line, std::string_view text) {
  ++errors_;
  log_.error(label_ + ":" + std::to_string(line) + ": " + std::string(text));
}

void ContentReader::expected(const ContentNode& at, std::string_view what) {
  error(lineOf(at), "expected " + std::string(what) + ", got " + describe(at));
}

void ContentReader::onlyKeys(const ContentNode& n, std::initializer_list<std::string_view> keys,
                             std::string_view what) {
  if (!n.isMap()) return;
  for (const auto& kv : n.pairs()) {
    const std::string_view k = kv.key.scalar();
    if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
    std::string list;
    std::size_t i = 0;
    for (std::string_view key : keys) {
      // Keys a, b and c give "a, b or c"; two keys give "a or b".
      list += i == 0 ? "" : (i + 1 == keys.size() ? " or " : ", ");
      list += key;
      ++i;
    }
    error(lineOf(kv.key),
          "expected " + list + " in " + std::string(what) + ", got \"" + std::string(k) + "\"");
  }
}

std::string ContentReader::describe(const ContentNode& n) {
  if (n.isNull()) return "nothing";
  if (n.isScalar()) return "\"" + n.text() + "\"";
  if (n.isList()) return "a list of " + std::to_string(n.size());
  return "a map";
}

bool ContentReader::read(const ContentNode& n, bool& out) {
  Value a;
  if (!n.isScalar() || !parseArg(n.scalar(), ValueKind::Bool, a)) return false;
  out = a.b;
  return true;
}

bool ContentReader::read(const ContentNode& n, int& out) {
  Value a;
  if (!n.isScalar() || !parseArg(n.scalar(), ValueKind::Int, a)) return false;
  out = a.i;
  return true;
}

bool ContentReader::read(const ContentNode& n, float& out) {
  Value a;
  if (!n.isScalar() || !parseArg(n.scalar(), ValueKind::Float, a)) return false;
  out = a.f;
  return true;
}

bool ContentReader::readFloats(const ContentNode& n, std::size_t count, float* out) {
  // The limit of 4 is the size of v below; the two must change together.
  if (!n.isList() || n.size() != count || count > 4) return false;
  float v[4];
  for (std::size_t i = 0; i < count; ++i) {
    if (!read(n[i], v[i])) return false;
  }
  // Copied only when all numbers were read, so [1, 2, x] leaves out as it was.
  std::copy(v, v + count, out);
  return true;
}

bool ContentReader::number(const ContentNode& n, float& out) {
  if (read(n, out)) return true;
  expected(n, "a number");
  return false;
}

bool ContentReader::boolean(const ContentNode& n, bool& out) {
  if (read(n, out)) return true;
  expected(n, "true or false");
  return false;
}

bool ContentReader::vector3(const ContentNode& n, std::string_view what, Vec3& out) {
  // Writes three floats starting at x, so Vec3 must keep x, y and z next to each other in that
  // order.
  if (readFloats(n, 3, &out.x)) return true;
  expected(n, std::string(what) + " [x, y, z]");
  return false;
}

bool ContentReader::name(const ContentNode& n, std::string_view key, std::string& out) {
  const ContentNode v = n[key];
  if (!v.isScalar() || v.scalar().empty()) {
    // A missing value has no line of its own, so the map is reported in its place.
    expected(v ? v : n, "a name for '" + std::string(key) + "'");
    return false;
  }
  out = v.text();
  return true;
}

ContentNode ContentReader::list(const ContentNode& n, std::string_view key) {
  const ContentNode v = n[key];
  if (v.isNull()) return {};
  if (!v.isList()) {
    expected(v, "a list for '" + std::string(key) + "'");
    return {};
  }
  return v;
}

bool ContentReader::readArg(const ContentNode& n, ValueKind kind, std::string_view what, Value& out) {
  // Parses straight into out, unlike read, so callers should use out only after true.
  if (n.isScalar() && parseArg(n.scalar(), kind, out)) return true;
  if (kind == ValueKind::None) {
    expected(n, "no argument for " + std::string(what));
  } else if (kind == ValueKind::Object) {
    expected(n, "an object path for " + std::string(what));
  } else {
    expected(n, std::string("an argument of type ") + valueKindName(kind) + " for " + std::string(what));
  }
  return false;
}

bool ContentReader::isPlainName(std::string_view n) {
  // Refusing a leading dot rules out "..", and the set below has no slash or backslash; "a.b"
  // passes.
  if (n.empty() || n.size() > 128 || n.front() == '.') return false;
  return std::all_of(n.begin(), n.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ' ';
  });
}

std::string ContentReader::labelFor(const std::filesystem::path& file,
                                    const std::filesystem::path& contentDir) {
  if (!contentDir.empty()) {
    // Taken relative to the parent so that the label keeps the folder's own name:
    // /g/content/x/a.yaml under /g/content becomes content/x/a.yaml.
    const auto rel = file.lexically_relative(contentDir.parent_path());
    if (!rel.empty() && *rel.begin() != "..") return rel.string();
  }
  return file.string();
}

}  // namespace sf
