#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace sf {

// Boxes by slot, for finding those that meet a box or lie along a ray:
// flat grids seen from above, one per size, cells twice as wide from one to
// the next. A box lives in one cell of the finest grid whose cells are at
// least as wide as it is, the cell of its centre; a query looks at the cells
// within the widest half box of a grid around its own box. Each cell is a
// list threaded through the boxes' records, so a move between cells or a new
// box costs no allocation once the records are there. Boxes wider than the
// coarsest cells are kept apart and every query looks at them.
class BoxGrid {
 public:
  BoxGrid();

  // Adds a box for `slot`, or moves the one it has.
  void place(int slot, Vec3 lo, Vec3 hi);
  void remove(int slot);
  bool has(int slot) const {
    return slot >= 0 && slot < static_cast<int>(nodes_.size()) &&
           nodes_[static_cast<std::size_t>(slot)].level != kNone;
  }

  // Calls visit(slot) once for each box that meets lo..hi (touching counts).
  template <class Visit>
  void query(const Vec3& lo, const Vec3& hi, Visit&& visit) const;
  // Calls visit(slot) for each box that may meet the segment from `from`
  // along the unit `dir` for `length`, from the start onwards, cell by cell,
  // a box at most once. visit returns the length still to search (a hit
  // shortens it).
  template <class Visit>
  void along(const Vec3& from, const Vec3& dir, float length, Visit&& visit);

  int size() const { return count_; }

 private:
  static constexpr int kLevels = 10;  // cells of 0.5 m to 256 m
  static constexpr float kFinest = 0.5f;
  static constexpr int kNone = -1, kWide = kLevels;

  struct Node {
    Vec3 lo{0.0f}, hi{0.0f};
    int next = -1, prev = -1;  // in its cell's list; prev: its index among the wide ones
    std::int32_t cx = 0, cz = 0;
    int level = kNone;
  };
  struct Level {
    float cell = 0.0f, inv = 0.0f;
    float reach = 0.0f;  // the widest half box it ever held
    int count = 0;
    std::uint32_t mask = 0;
    std::vector<int> heads;
  };

  static std::uint32_t hash(std::int32_t x, std::int32_t z) {
    return static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
  }
  static std::int32_t cellOf(float v, float inv) {
    // Far out or not a number: the last cells, rather than an overflow.
    const float c = v * inv;
    if (!(c > -1e9f && c < 1e9f)) return c < 0.0f ? -1000000000 : 1000000000;
    const auto i = static_cast<std::int32_t>(c);  // towards zero; floor is a call without SSE4.1
    return i - (c < static_cast<float>(i));
  }
  void link(int slot);
  void unlink(int slot);
  void grow(Level& l, int linking);
  static bool meets(const Node& n, const Vec3& lo, const Vec3& hi) {
    return n.lo.x <= hi.x && n.lo.y <= hi.y && n.lo.z <= hi.z && lo.x <= n.hi.x && lo.y <= n.hi.y &&
           lo.z <= n.hi.z;
  }
  template <class Visit>
  void cells(const Level& l, std::int32_t x0, std::int32_t x1, std::int32_t z0, std::int32_t z1,
             const Vec3& lo, const Vec3& hi, Visit&& visit) const;

  std::vector<Node> nodes_;
  std::array<Level, kLevels> levels_;
  std::uint32_t used_ = 0;  // bit k: level k holds a box
  std::vector<int> wide_;
  int count_ = 0;
  // Rays look at a box once: the mark of the ray that last looked at it.
  std::vector<std::uint32_t> seen_;
  std::uint32_t ray_ = 0;
};

template <class Visit>
void BoxGrid::cells(const Level& l, std::int32_t x0, std::int32_t x1, std::int32_t z0, std::int32_t z1,
                    const Vec3& lo, const Vec3& hi, Visit&& visit) const {
  const std::int64_t span =
      (static_cast<std::int64_t>(x1) - x0 + 1) * (static_cast<std::int64_t>(z1) - z0 + 1);
  if (span > static_cast<std::int64_t>(l.heads.size())) {
    // More cells than lists: every list once, each box by its own cell.
    for (const int head : l.heads) {
      for (int s = head; s >= 0;) {
        const Node& n = nodes_[static_cast<std::size_t>(s)];
        const int next = n.next;
        if (n.cx >= x0 && n.cx <= x1 && n.cz >= z0 && n.cz <= z1 && meets(n, lo, hi)) visit(s);
        s = next;
      }
    }
    return;
  }
  for (std::int32_t x = x0; x <= x1; ++x) {
    for (std::int32_t z = z0; z <= z1; ++z) {
      for (int s = l.heads[hash(x, z) & l.mask]; s >= 0;) {
        const Node& n = nodes_[static_cast<std::size_t>(s)];
        const int next = n.next;
        // Other cells share the list: each box is met in its own.
        if (n.cx == x && n.cz == z && meets(n, lo, hi)) visit(s);
        s = next;
      }
    }
  }
}

template <class Visit>
void BoxGrid::query(const Vec3& lo, const Vec3& hi, Visit&& visit) const {
  for (std::uint32_t left = used_; left; left &= left - 1) {
    const Level& l = levels_[static_cast<std::size_t>(__builtin_ctz(left))];
    cells(l, cellOf(lo.x - l.reach, l.inv), cellOf(hi.x + l.reach, l.inv), cellOf(lo.z - l.reach, l.inv),
          cellOf(hi.z + l.reach, l.inv), lo, hi, visit);
  }
  for (std::size_t i = 0; i < wide_.size(); ++i) {
    const int s = wide_[i];
    if (meets(nodes_[static_cast<std::size_t>(s)], lo, hi)) visit(s);
  }
}

template <class Visit>
void BoxGrid::along(const Vec3& from, const Vec3& dir, float length, Visit&& visit) {
  if (++ray_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0u);
    ray_ = 1;
  }
  auto once = [&](int s) {
    std::uint32_t& mark = seen_[static_cast<std::size_t>(s)];
    if (mark == ray_) return;
    mark = ray_;
    length = visit(s);
  };
  for (std::size_t i = 0; i < wide_.size(); ++i) {
    const int s = wide_[i];
    const Node& n = nodes_[static_cast<std::size_t>(s)];
    const Vec3 end = from + dir * length;
    if (meets(n, glm::min(from, end), glm::max(from, end))) once(s);
  }
  for (std::uint32_t left = used_; left; left &= left - 1) {
    const Level& l = levels_[static_cast<std::size_t>(__builtin_ctz(left))];
    // Pieces a cell long, nearest first, so that a hit ends the walk early.
    for (float start = 0.0f; start <= length; start += l.cell) {
      const Vec3 a = from + dir * start, b = from + dir * std::min(length, start + l.cell);
      const Vec3 lo = glm::min(a, b), hi = glm::max(a, b);
      cells(l, cellOf(lo.x - l.reach, l.inv), cellOf(hi.x + l.reach, l.inv), cellOf(lo.z - l.reach, l.inv),
            cellOf(hi.z + l.reach, l.inv), lo, hi, once);
    }
  }
}

}  // namespace sf
