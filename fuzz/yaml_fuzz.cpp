// Any bytes to the content parser alone, many more per second than a whole
// load takes: refused with a line or read into a tree that every walk can
// visit, within the limits, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content_limits.h"
#include "platform/content_tree.h"

namespace {

std::size_t visit(const sf::ContentNode& n, int depth) {
  std::size_t count = 1;
  if (depth > sf::ContentLimits::kMaxDepth) __builtin_trap();
  for (const sf::ContentNode& e : n) count += visit(e, depth + 1);
  for (const auto& kv : n.pairs()) count += visit(kv.key, depth + 1) + visit(kv.value, depth + 1);
  (void)n.scalar();
  (void)n[std::string_view("name")];
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sf::ContentTree tree;
  int line = 0;
  std::string why;
  std::vector<sf::ContentTree::Problem> problems;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (tree.parse(text, {sf::ContentLimits::kMaxDepth, sf::ContentLimits::kMaxValues}, line, why, problems)) {
    if (visit(tree.root(), 0) > sf::ContentLimits::kMaxValues + 1) __builtin_trap();
  } else if (line < 1 || why.rfind("expected ", 0) != 0) {
    __builtin_trap();
  }
  return 0;
}
