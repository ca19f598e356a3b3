#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

class ContentTree;

// One value of a parsed content file: a scalar, a list or a map, or nothing
// (a key that is not there). A light view into its ContentTree, valid while
// the tree lives.
class ContentNode {
 public:
  enum class Type : std::uint8_t { Undefined, Null, Scalar, List, Map };

  ContentNode() = default;

  Type type() const;
  bool defined() const { return type() != Type::Undefined; }
  explicit operator bool() const { return defined(); }
  // Null also for a key that is not there.
  bool isNull() const { return type() == Type::Null || type() == Type::Undefined; }
  bool isScalar() const { return type() == Type::Scalar; }
  bool isList() const { return type() == Type::List; }
  bool isMap() const { return type() == Type::Map; }

  // The text of a scalar; empty for anything else.
  std::string_view scalar() const;
  std::string text() const { return std::string(scalar()); }
  // A scalar written in quotes: always a text, never a number or null.
  bool quoted() const;
  // 1-based line where the value starts; 0 for nothing.
  int line() const;

  // Entries of a list, pairs of a map; 0 for anything else.
  std::size_t size() const;
  // The i-th entry of a list.
  ContentNode operator[](std::size_t i) const;
  // The value of a scalar key of a map; nothing when absent or not a map.
  ContentNode operator[](std::string_view key) const;
  ContentNode operator[](const char* key) const { return (*this)[std::string_view(key)]; }

  struct Pair;
  // Iterates a list's entries or a map's pairs (Pair: key, value).
  template <class V>
  class Iter;
  Iter<ContentNode> begin() const;
  Iter<ContentNode> end() const;
  struct Pairs;
  Pairs pairs() const;

  bool operator==(const ContentNode& o) const { return tree_ == o.tree_ && index_ == o.index_; }

 private:
  friend class ContentTree;
  ContentNode(const ContentTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
  const ContentTree* tree_ = nullptr;
  std::uint32_t index_ = 0;
};

struct ContentNode::Pair {
  ContentNode key, value;
};

template <class V>
class ContentNode::Iter {
 public:
  Iter(const ContentTree* tree, const std::uint32_t* at, std::size_t step)
      : tree_(tree), at_(at), step_(step) {}
  V operator*() const;
  Iter& operator++() {
    at_ += step_;
    return *this;
  }
  bool operator!=(const Iter& o) const { return at_ != o.at_; }

 private:
  const ContentTree* tree_;
  const std::uint32_t* at_;
  std::size_t step_;
};

struct ContentNode::Pairs {
  Iter<Pair> b, e;
  Iter<Pair> begin() const { return b; }
  Iter<Pair> end() const { return e; }
};

// A parsed content file: every value in one array, scalars in one buffer,
// so that reading a large file costs a few allocations, not one per value.
class ContentTree {
 public:
  struct Limits {
    std::size_t maxDepth;   // nested maps and lists
    std::size_t maxValues;  // values, each alias expanded
  };
  // A mistake that leaves the rest readable.
  struct Problem {
    int line;
    std::string why;
  };
  // Parses YAML text, one document. False, with the 1-based line and
  // "expected ..., got ..." in `why`, for text that is not valid YAML, is not
  // UTF-8, holds a second document or an alias of a value that encloses it,
  // or nests deeper or expands to more values than `limits` allow. A key
  // given twice in one map is a problem: its later pairs are left out. An
  // empty text is a null document.
  bool parse(std::string_view text, const Limits& limits, int& line, std::string& why,
             std::vector<Problem>& problems);
  ContentNode root() const { return nodes_.empty() ? ContentNode{} : ContentNode(this, 0); }

 private:
  friend class ContentNode;
  template <class V>
  friend class ContentNode::Iter;
  void dropRepeatedKeys(std::vector<std::uint32_t>& stack, std::size_t first,
                        std::vector<Problem>& problems) const;
  struct Rec {
    ContentNode::Type type;
    bool quoted;
    std::uint32_t line;
    std::uint32_t first;  // scalar: offset in text_; list, map: offset in kids_
    std::uint32_t count;  // scalar: length; list: entries; map: pairs
  };
  std::vector<Rec> nodes_;
  std::vector<std::uint32_t> kids_;  // a list's entries, a map's keys and values in turn
  std::string text_;
};

inline ContentNode::Type ContentNode::type() const {
  return tree_ ? tree_->nodes_[index_].type : Type::Undefined;
}

inline std::string_view ContentNode::scalar() const {
  if (!tree_) return {};
  const ContentTree::Rec& r = tree_->nodes_[index_];
  return r.type == Type::Scalar ? std::string_view(tree_->text_).substr(r.first, r.count)
                                : std::string_view{};
}

inline bool ContentNode::quoted() const { return tree_ && tree_->nodes_[index_].quoted; }

inline int ContentNode::line() const { return tree_ ? static_cast<int>(tree_->nodes_[index_].line) : 0; }

inline std::size_t ContentNode::size() const {
  if (!tree_) return 0;
  const ContentTree::Rec& r = tree_->nodes_[index_];
  return r.type == Type::List || r.type == Type::Map ? r.count : 0;
}

template <>
inline ContentNode ContentNode::Iter<ContentNode>::operator*() const {
  return ContentNode(tree_, *at_);
}

template <>
inline ContentNode::Pair ContentNode::Iter<ContentNode::Pair>::operator*() const {
  return {ContentNode(tree_, at_[0]), ContentNode(tree_, at_[1])};
}

}  // namespace sf
