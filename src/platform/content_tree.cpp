/*
 * Parses YAML with libyaml into a flat tree that ContentNode reads by index. nodes_ holds a record
 * per value, kids_ the child indices of each container in one unbroken run, and text_ the
 * characters of the scalars. During parse, children wait on a stack until their container ends;
 * dropRepeatedKeys then thins out a map's pairs and the rest is copied to kids_. An alias places
 * its anchor's index again instead of copying the value, so the limits are counted on the expanded
 * shape. Parsing again replaces the content that existing nodes refer to.
 */
#include "platform/content_tree.h"

#include <yaml.h>

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

namespace sf {

using Type = ContentNode::Type;

ContentNode ContentNode::operator[](std::size_t i) const {
  // A wrong type or an index past the end gives an empty node, so lookups can be chained without a
  // test between them.
  if (!isList() || i >= size()) return {};
  return ContentNode(tree_, tree_->kids_[tree_->nodes_[index_].first + i]);
}

ContentNode ContentNode::operator[](std::string_view key) const {
  if (!isMap()) return {};
  const ContentTree::Rec& r = tree_->nodes_[index_];
  // A map's run alternates key and value and count is in pairs, hence the step of 2: pair 1 has
  // its key at first + 2 and its value at first + 3.
  const std::uint32_t* at = tree_->kids_.data() + r.first;
  for (std::uint32_t i = 0; i < r.count; ++i, at += 2) {
    const ContentNode k(tree_, at[0]);
    if (k.isScalar() && k.scalar() == key) return ContentNode(tree_, at[1]);
  }
  return {};
}

ContentNode::Iter<ContentNode> ContentNode::begin() const {
  // Begin and end get the same null pointer, so looping over something that is not a list does
  // nothing.
  if (!isList()) return {tree_, nullptr, 1};
  return {tree_, tree_->kids_.data() + tree_->nodes_[index_].first, 1};
}

ContentNode::Iter<ContentNode> ContentNode::end() const {
  if (!isList()) return {tree_, nullptr, 1};
  const ContentTree::Rec& r = tree_->nodes_[index_];
  return {tree_, tree_->kids_.data() + r.first + r.count, 1};
}

ContentNode::Pairs ContentNode::pairs() const {
  if (!isMap()) return {{tree_, nullptr, 2}, {tree_, nullptr, 2}};
  const ContentTree::Rec& r = tree_->nodes_[index_];
  const std::uint32_t* b = tree_->kids_.data() + r.first;
  // Widened before doubling, so that the end of a very large map does not wrap at 32 bits.
  return {{tree_, b, 2}, {tree_, b + 2 * std::size_t{r.count}, 2}};
}

namespace {

// A plain scalar that YAML reads as null.
bool plainNull(std::string_view s) {
  return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL";
}

// Our reading of libyaml's complaint, for "expected valid YAML, got ...".
std::string problemOf(const yaml_parser_t& p) {
  std::string s = p.problem ? p.problem : "an unreadable text";
  if (p.context) s = std::string(p.context) + ", " + s;
  return s;
}

}  // namespace

// A key given twice in one map would leave one of its values unread without
// a word: the later pairs are reported and left out.
void ContentTree::dropRepeatedKeys(std::vector<std::uint32_t>& stack, std::size_t first,
                                   std::vector<Problem>& problems) const {
  // The map being closed is on top of the stack, so its pairs run from first to the end.
  const std::size_t pairs = (stack.size() - first) / 2;
  if (pairs < 2) return;
  auto keyOf = [&](std::size_t i) { return ContentNode(this, stack[first + 2 * i]); };
  std::vector<bool> repeated(pairs, false);
  bool any = false;
  // Up to 16 pairs, comparing each key with the earlier ones takes at most 120 comparisons. Larger
  // maps are sorted, since that work would grow with the square of their size.
  if (pairs <= 16) {
    for (std::size_t i = 1; i < pairs; ++i) {
      // Only scalar keys are compared; a list or map used as a key is kept.
      if (!keyOf(i).isScalar()) continue;
      for (std::size_t j = 0; j < i && !repeated[i]; ++j) {
        repeated[i] = keyOf(j).isScalar() && keyOf(j).scalar() == keyOf(i).scalar();
      }
      any = any || repeated[i];
    }
  } else {
    std::vector<std::size_t> order(pairs);
    for (std::size_t i = 0; i < pairs; ++i) order[i] = i;
    // Stability keeps equal keys in file order, so the first one given leads its group and
    // survives. Keys that are not scalars go last and count as equal, which keeps the ordering
    // consistent.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const ContentNode ka = keyOf(a), kb = keyOf(b);
      if (ka.isScalar() != kb.isScalar()) return ka.isScalar();
      return ka.isScalar() && ka.scalar() < kb.scalar();
    });
    for (std::size_t i = 1; i < pairs; ++i) {
      const ContentNode a = keyOf(order[i - 1]), b = keyOf(order[i]);
      // Equal keys are now neighbours, so comparing with the one before is enough: of three equal
      // keys the second and third are marked.
      if (a.isScalar() && b.isScalar() && a.scalar() == b.scalar()) any = repeated[order[i]] = true;
    }
  }
  if (!any) return;
  // Closes the gaps in place; out never passes the pair being read. If pair 1 of three is dropped,
  // pair 2 moves from offsets 4 and 5 to 2 and 3. Dropped nodes stay in nodes_, so an alias of an
  // anchor inside one still resolves.
  std::size_t out = first;
  for (std::size_t i = 0; i < pairs; ++i) {
    if (repeated[i]) {
      problems.push_back(
          {keyOf(i).line(), "expected each key once in a map, got \"" + keyOf(i).text() + "\" again"});
      continue;
    }
    stack[out++] = stack[first + 2 * i];
    stack[out++] = stack[first + 2 * i + 1];
  }
  stack.resize(out);
}

bool ContentTree::parse(std::string_view text, const Limits& limits, int& line, std::string& why,
                        std::vector<Problem>& problems) {
  nodes_.clear();
  kids_.clear();
  text_.clear();
  struct Open {
    std::uint32_t node;
    std::size_t firstKid;  // in `stack`
  };
  std::vector<Open> open;
  std::vector<std::uint32_t> stack;  // children of the open containers, in order
  // Per node: how many values it stands for with aliases expanded, and how
  // many levels of lists and maps it holds.
  std::vector<std::size_t> weight;
  std::vector<std::uint32_t> height;
  std::unordered_map<std::string, std::uint32_t> anchors;
  std::vector<bool> closed;  // an anchor's value may be aliased once it is complete
  std::size_t values = 0;
  bool ok = true;
  // Takes libyaml's 0-based line. Clearing ok ends the event loop, while the current event is
  // still deleted at its bottom.
  auto fail = [&](std::size_t at, std::string what) {
    line = static_cast<int>(at) + 1;
    why = std::move(what);
    ok = false;
  };
  text_.reserve(text.size() / 2);

  yaml_parser_t parser;
  yaml_parser_initialize(&parser);
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // Set outright so that libyaml does not detect another encoding: a file with a UTF-16 byte order
  // mark is refused as not UTF-8.
  yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);
  int documents = 0;
  bool done = false;
  // Adds a finished value to its container (or as the document).
  auto place = [&](std::uint32_t n) { stack.push_back(n); };
  // nodes_, weight, height and closed grow together here, so one index serves all four. A
  // container is added when it starts and gets its real weight, height and run when it ends.
  auto add = [&](Type type, std::size_t atLine, const yaml_char_t* anchor) -> std::uint32_t {
    const auto n = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({type, false, static_cast<std::uint32_t>(atLine + 1), 0, 0});
    weight.push_back(1);
    height.push_back(0);
    closed.push_back(type == Type::Scalar || type == Type::Null);
    // An anchor name used again replaces the earlier one, so an alias means the latest value
    // before it, as YAML defines.
    if (anchor) anchors[reinterpret_cast<const char*>(anchor)] = n;
    return n;
  };
  while (ok && !done) {
    yaml_event_t ev;
    if (!yaml_parser_parse(&parser, &ev)) {
      std::size_t at = parser.problem_mark.line;
      if (parser.error == YAML_READER_ERROR) {
        // Bytes that are not UTF-8: the reader knows the offset, not the line.
        const std::size_t upTo = std::min(parser.problem_offset, text.size());
        at = static_cast<std::size_t>(
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upTo), '\n'));
        fail(at, "expected UTF-8 text, got " + problemOf(parser));
      } else {
        fail(at, "expected valid YAML, got " + problemOf(parser));
      }
      // A failed parse call leaves no event to delete, so the loop can be left directly.
      break;
    }
    const std::size_t at = ev.start_mark.line;
    switch (ev.type) {
      case YAML_DOCUMENT_START_EVENT:
        if (++documents > 1) fail(at, "expected one document in the file, got another");
        break;
      case YAML_STREAM_END_EVENT:
        done = true;
        break;
      case YAML_SCALAR_EVENT: {
        if (++values > limits.maxValues) {
          fail(at, "expected at most " + std::to_string(limits.maxValues) +
                       " values with aliases expanded, got more");
          break;
        }
        const std::string_view s(reinterpret_cast<const char*>(ev.data.scalar.value), ev.data.scalar.length);
        // Quotes or a tag make it text: a bare ~ is null, a quoted "~" is a string of one
        // character.
        const bool isNull =
            ev.data.scalar.style == YAML_PLAIN_SCALAR_STYLE && plainNull(s) && !ev.data.scalar.tag;
        const std::uint32_t n = add(isNull ? Type::Null : Type::Scalar, at, ev.data.scalar.anchor);
        nodes_[n].quoted = ev.data.scalar.style != YAML_PLAIN_SCALAR_STYLE;
        if (!isNull) {
          // For a scalar, first and count are offset and length in text_; an offset stays right
          // when text_ moves as it grows.
          nodes_[n].first = static_cast<std::uint32_t>(text_.size());
          nodes_[n].count = static_cast<std::uint32_t>(s.size());
          text_.append(s);
        }
        place(n);
        break;
      }
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT: {
        if (++values > limits.maxValues) {
          fail(at, "expected at most " + std::to_string(limits.maxValues) +
                       " values with aliases expanded, got more");
          break;
        }
        // With a limit of 64, scalars may sit inside 64 open containers, but a 65th container is
        // refused.
        if (open.size() >= limits.maxDepth) {
          fail(at, "expected nesting at most " + std::to_string(limits.maxDepth) + " deep, got deeper");
          break;
        }
        const bool isMap = ev.type == YAML_MAPPING_START_EVENT;
        const yaml_char_t* anchor = isMap ? ev.data.mapping_start.anchor : ev.data.sequence_start.anchor;
        // The stack size marks where this container's children will begin.
        open.push_back({add(isMap ? Type::Map : Type::List, at, anchor), stack.size()});
        break;
      }
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT: {
        const Open o = open.back();
        open.pop_back();
        // Must come before the counting below, so that count, weight and height cover only the
        // pairs that are kept.
        if (nodes_[o.node].type == Type::Map) dropRepeatedKeys(stack, o.firstKid, problems);
        Rec& r = nodes_[o.node];
        const std::size_t kids = stack.size() - o.firstKid;
        r.first = static_cast<std::uint32_t>(kids_.size());
        r.count = static_cast<std::uint32_t>(r.type == Type::Map ? kids / 2 : kids);
        // A list of two scalars weighs 3 and has height 1; a list holding that one twice weighs 1
        // + 3 + 3 = 7 and has height 2.
        std::size_t w = 1;
        std::uint32_t h = 0;
        for (std::size_t i = o.firstKid; i < stack.size(); ++i) {
          w += weight[stack[i]];
          h = std::max(h, height[stack[i]]);
        }
        weight[o.node] = w;
        height[o.node] = h + 1;
        closed[o.node] = true;
        // Inner containers were copied when they ended, so this run is not broken up by theirs.
        // The children then leave the stack, and the container takes a single place among its
        // parent's children.
        kids_.insert(kids_.end(), stack.begin() + static_cast<std::ptrdiff_t>(o.firstKid), stack.end());
        stack.resize(o.firstKid);
        place(o.node);
        break;
      }
      case YAML_ALIAS_EVENT: {
        const auto it = anchors.find(reinterpret_cast<const char*>(ev.data.alias.anchor));
        if (it == anchors.end()) {
          fail(at, "expected valid YAML, got an alias of an unknown anchor");
          break;
        }
        const std::uint32_t n = it->second;
        // The anchor is known from the container's start, so an alias inside its own value is
        // found here. Placing it would make a cycle, and a walk of the tree would not end.
        if (!closed[n]) {
          fail(at, "expected no alias of a value that encloses it, got one");
          break;
        }
        // Counts the whole value again, so lists that keep doubling through aliases reach the
        // limit without being expanded.
        values += weight[n];
        if (values > limits.maxValues) {
          fail(at, "expected at most " + std::to_string(limits.maxValues) +
                       " values with aliases expanded, got more");
          break;
        }
        // With a limit of 64, an alias of height 2 fits inside 62 open containers but not inside
        // 63.
        if (open.size() + height[n] > limits.maxDepth) {
          fail(at, "expected nesting at most " + std::to_string(limits.maxDepth) + " deep, got deeper");
          break;
        }
        // The node is shared, so its line is that of the anchored value, not of the alias.
        place(n);
        break;
      }
      default:
        break;
    }
    yaml_event_delete(&ev);
  }
  yaml_parser_delete(&parser);
  if (ok && nodes_.size() > std::numeric_limits<std::uint32_t>::max())
    fail(0, "expected a smaller file, got more");
  // A failure leaves no half-built tree behind for the caller to walk.
  if (!ok) {
    nodes_.clear();
    kids_.clear();
    text_.clear();
    return false;
  }
  // Containers are added before what they hold: the document is node 0.
  return true;
}

}  // namespace sf
