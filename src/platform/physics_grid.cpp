/*
 * Files boxes by slot into grids of doubling cell size, judged by their width seen from above.
 * place() picks the grid and cell and relinks the box only when one of them changes. link() and
 * unlink() keep the cell lists, the counts and the used_ bits in step, and grow() rebuilds a
 * level's lists when its boxes outnumber them.
 */
#include "platform/physics_grid.h"

#include <algorithm>

namespace sf {

namespace {
constexpr std::size_t kFirstLists = 64;
}  // namespace

BoxGrid::BoxGrid() {
  float cell = kFinest;
  for (Level& l : levels_) {
    l.cell = cell;
    l.inv = 1.0f / cell;
    cell *= 2.0f;
  }
}

void BoxGrid::place(int slot, Vec3 lo, Vec3 hi) {
  const auto i = static_cast<std::size_t>(slot);
  if (i >= nodes_.size()) {
    nodes_.resize(i + 1);
    seen_.resize(i + 1, 0u);
  }
  Node& n = nodes_[i];
  // Height plays no part. A box 3 m by 1 m goes to the 4 m cells (level 3), and a centre at x = 9
  // gives cx = 2; a 300 m box is wide.
  const float width = std::max(hi.x - lo.x, hi.z - lo.z);
  int level = kWide;
  for (int k = 0; k < kLevels; ++k) {
    if (width <= levels_[static_cast<std::size_t>(k)].cell) {
      level = k;
      break;
    }
  }
  std::int32_t cx = 0, cz = 0;
  if (level != kWide) {
    const Level& l = levels_[static_cast<std::size_t>(level)];
    cx = cellOf((lo.x + hi.x) * 0.5f, l.inv);
    cz = cellOf((lo.z + hi.z) * 0.5f, l.inv);
  }
  // Same cell, so no list is touched, but the box may have widened and queries rely on reach
  // covering it. Wide boxes have cell 0, 0 and end here when they stay wide.
  if (n.level == level && n.cx == cx && n.cz == cz) {
    n.lo = lo;
    n.hi = hi;
    if (level != kWide) {
      Level& l = levels_[static_cast<std::size_t>(level)];
      l.reach = std::max(l.reach, width * 0.5f);
    }
    return;
  }
  // Must come before the node's cell is overwritten, as unlink() finds the old list from it.
  if (n.level != kNone) unlink(slot);
  n.lo = lo;
  n.hi = hi;
  n.level = level;
  n.cx = cx;
  n.cz = cz;
  link(slot);
}

void BoxGrid::remove(int slot) {
  if (!has(slot)) return;
  unlink(slot);
  nodes_[static_cast<std::size_t>(slot)].level = kNone;
}

void BoxGrid::link(int slot) {
  Node& n = nodes_[static_cast<std::size_t>(slot)];
  ++count_;
  if (n.level == kWide) {
    n.prev = static_cast<int>(wide_.size());
    wide_.push_back(slot);
    return;
  }
  Level& l = levels_[static_cast<std::size_t>(n.level)];
  ++l.count;
  used_ |= 1u << n.level;
  l.reach = std::max(l.reach, std::max(n.hi.x - n.lo.x, n.hi.z - n.lo.z) * 0.5f);
  // The count already includes this box: the first one makes 64 lists, the 65th makes 128. The
  // head is looked up only afterwards, because growing replaces the lists.
  if (static_cast<std::size_t>(l.count) > l.heads.size()) grow(l, slot);
  int& head = l.heads[hash(n.cx, n.cz) & l.mask];
  n.prev = -1;
  n.next = head;
  if (head >= 0) nodes_[static_cast<std::size_t>(head)].prev = slot;
  head = slot;
}

void BoxGrid::unlink(int slot) {
  Node& n = nodes_[static_cast<std::size_t>(slot)];
  --count_;
  if (n.level == kWide) {
    // The last wide box fills the gap, so its stored index has to follow.
    const int last = wide_.back();
    wide_[static_cast<std::size_t>(n.prev)] = last;
    nodes_[static_cast<std::size_t>(last)].prev = n.prev;
    wide_.pop_back();
    return;
  }
  Level& l = levels_[static_cast<std::size_t>(n.level)];
  if (--l.count == 0) used_ &= ~(1u << n.level);
  if (n.prev >= 0) {
    nodes_[static_cast<std::size_t>(n.prev)].next = n.next;
  } else {
    l.heads[hash(n.cx, n.cz) & l.mask] = n.next;
  }
  if (n.next >= 0) nodes_[static_cast<std::size_t>(n.next)].prev = n.prev;
}

// Twice the lists (at least as many lists as boxes), every box of the level
// but `linking` threaded anew.
void BoxGrid::grow(Level& l, int linking) {
  // The number of lists stays a power of two, which lets the mask stand in for a modulo.
  const std::size_t lists = std::max(kFirstLists, l.heads.size() * 2);
  l.heads.assign(lists, -1);
  l.mask = static_cast<std::uint32_t>(lists - 1);
  const auto level = static_cast<int>(&l - levels_.data());
  for (std::size_t s = 0; s < nodes_.size(); ++s) {
    Node& n = nodes_[s];
    // The box being linked is threaded by link() itself.
    if (n.level != level || static_cast<int>(s) == linking) continue;
    int& head = l.heads[hash(n.cx, n.cz) & l.mask];
    n.prev = -1;
    n.next = head;
    if (head >= 0) nodes_[static_cast<std::size_t>(head)].prev = static_cast<int>(s);
    head = static_cast<int>(s);
  }
}

}  // namespace sf
