#include "platform/content_limits.h"

#include <yaml-cpp/depthguard.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace sf {

namespace {

// Walks the parsed document once, counting every value as often as aliases
// repeat it, without going deeper than the limit.
class ShapeCheck {
 public:
  bool run(const YAML::Node& doc) { return visit(doc, 1); }
  int line = 1;
  std::string why;

 private:
  // An alias carries its anchor's line, above it in the file: the line
  // named is never above the enclosing one.
  static int lineOf(const YAML::Node& n, int enclosing) { return std::max(n.Mark().line + 1, enclosing); }
  bool fail(int at, std::string text) {
    line = at;
    why = std::move(text);
    return false;
  }
  // `at`: the line to name, the key's for a map value.
  bool visit(const YAML::Node& n, int at) {
    if (++values_ > ContentLimits::kMaxValues) {
      return fail(at, "expected at most " + std::to_string(ContentLimits::kMaxValues) +
                          " values with aliases expanded, got more");
    }
    if (!n.IsMap() && !n.IsSequence()) return true;
    for (const YAML::Node& outer : enclosing_) {
      if (outer.is(n)) return fail(at, "expected no alias of a value that encloses it, got one");
    }
    if (enclosing_.size() >= static_cast<std::size_t>(ContentLimits::kMaxDepth)) {
      return fail(lineOf(n, at), "expected nesting at most " + std::to_string(ContentLimits::kMaxDepth) +
                                     " deep, got deeper");
    }
    enclosing_.push_back(n);
    bool ok = true;
    if (n.IsSequence()) {
      for (auto it = n.begin(); ok && it != n.end(); ++it) ok = visit(*it, lineOf(*it, at));
    } else {
      for (auto it = n.begin(); ok && it != n.end(); ++it) {
        const int keyLine = lineOf(it->first, at);
        ok = visit(it->first, keyLine) && visit(it->second, keyLine);
      }
    }
    enclosing_.pop_back();
    return ok;
  }

  std::size_t values_ = 0;
  std::vector<YAML::Node> enclosing_;
};

}  // namespace

bool parseWithinLimits(std::string_view text, YAML::Node& doc, int& line, std::string& why) {
  doc = YAML::Node();
  auto refuse = [&](int at, std::string what) {
    line = at;
    why = std::move(what);
    doc = YAML::Node();
    return false;
  };
  if (text.size() > ContentLimits::kMaxFileBytes) {
    return refuse(1, "expected a file of at most " + std::to_string(ContentLimits::kMaxFileBytes) +
                         " bytes, got " + std::to_string(text.size()));
  }
  try {
    std::istringstream in{std::string(text)};
    doc = YAML::Load(in);
  } catch (const YAML::DeepRecursion& e) {
    // The parser gives up far deeper than our limit, its mark past the
    // nesting: at least name a line of the file.
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n') ++lines;
    const std::size_t at = std::clamp<std::size_t>(static_cast<std::size_t>(e.mark.line) + 1, 1, lines);
    return refuse(static_cast<int>(at), "expected nesting at most " +
                                            std::to_string(ContentLimits::kMaxDepth) + " deep, got deeper");
  } catch (const YAML::ParserException& e) {
    return refuse(e.mark.line >= 0 ? e.mark.line + 1 : 1, "expected valid YAML, got " + e.msg);
  } catch (const YAML::Exception& e) {
    return refuse(1, std::string("expected valid YAML, got ") + e.what());
  }
  ShapeCheck shape;
  if (!shape.run(doc)) return refuse(shape.line, shape.why);
  return true;
}

}  // namespace sf
