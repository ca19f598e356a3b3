/*
 * These tests check BoxGrid, the spatial index for boxes, against a plain scan over a list of the
 * same boxes. The random test changes the grid and the list together, then compares their answers
 * to area queries and to walks along segments. The second test uses fixed boxes with huge,
 * infinite and NaN coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "platform/physics_grid.h"

namespace sf {
namespace {

// The scan's own copy of a slot; the index in the list is the id given to the grid, and `in` tells
// whether the grid should hold it now.
struct Box {
  Vec3 lo{0.0f}, hi{0.0f};
  bool in = false;
};

// The bounds are inclusive, so boxes that only touch do meet, and a NaN bound meets nothing.
bool meets(const Box& b, Vec3 lo, Vec3 hi) {
  return glm::all(glm::lessThanEqual(b.lo, hi)) && glm::all(glm::lessThanEqual(lo, b.hi));
}

// Whether the segment from `o` along `d` for `len` meets the box (slabs).
bool segmentMeets(const Box& b, Vec3 o, Vec3 d, float len) {
  // t0 to t1 is the part of the segment still inside every slab so far. For a slab from 2 to 4
  // ahead and a length of 3 it shrinks to 2 to 3, a hit; once it is empty the box is missed.
  float t0 = 0.0f, t1 = len;
  for (int i = 0; i < 3; ++i) {
    // Along this axis the segment hardly moves, so dividing would blow up; the start point alone
    // decides.
    if (std::fabs(d[i]) < 1e-9f) {
      if (o[i] < b.lo[i] || o[i] > b.hi[i]) return false;
      continue;
    }
    float a = (b.lo[i] - o[i]) / d[i], c = (b.hi[i] - o[i]) / d[i];
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a);
    t1 = std::min(t1, c);
    if (t0 > t1) return false;
  }
  return true;
}

// Boxes from a hand's width to wider than the coarsest cells, placed, moved
// and taken out at random: every query finds exactly the boxes a scan of
// them all finds, and a walk along a segment meets each box it crosses once.
TEST(BoxGrid, FindsWhatAScanOfEveryBoxFinds) {
  // The fixed seed repeats the same sequence of random numbers on each run.
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f), unit(0.0f, 1.0f);
  BoxGrid grid;
  std::vector<Box> boxes(600);
  auto randomBox = [&](float spread) {
    const Vec3 c(spread * u(rng), 5.0f * u(rng), spread * u(rng));
    // Sizes spread over the levels: 0.05 m to 600 m.
    const float w = 0.05f * std::pow(12000.0f, unit(rng));
    const Vec3 half(w * (0.2f + unit(rng)), 0.5f + unit(rng), w * (0.2f + unit(rng)));
    return Box{c - half, c + half, true};
  };
  std::vector<int> found;
  for (int round = 0; round < 60; ++round) {
    for (std::size_t s = 0; s < boxes.size(); ++s) {
      // Of all picks 30 percent place a box, new or over an old one. A pick from 0.3 to 0.4 on an
      // absent box falls through to the removal, so removing an empty slot is covered too.
      const float pick = unit(rng);
      if (pick < 0.3f) {
        boxes[s] = randomBox(round % 2 ? 40.0f : 400.0f);
        grid.place(static_cast<int>(s), boxes[s].lo, boxes[s].hi);
      } else if (pick < 0.4f && boxes[s].in) {
        // A small move, mostly within its cell.
        const Vec3 step(0.3f * u(rng), 0.0f, 0.3f * u(rng));
        boxes[s].lo += step;
        boxes[s].hi += step;
        grid.place(static_cast<int>(s), boxes[s].lo, boxes[s].hi);
      } else if (pick < 0.45f) {
        boxes[s].in = false;
        grid.remove(static_cast<int>(s));
      }
    }
    int count = 0;
    for (const Box& b : boxes) count += b.in;
    ASSERT_EQ(grid.size(), count);
    for (int q = 0; q < 40; ++q) {
      SCOPED_TRACE(testing::Message() << "round " << round << " query " << q);
      const Vec3 c(60.0f * u(rng), 0.0f, 60.0f * u(rng));
      const Vec3 half = Vec3(std::pow(200.0f, unit(rng)), 3.0f, std::pow(200.0f, unit(rng))) * 0.5f;
      found.clear();
      grid.query(c - half, c + half, [&](int s) { found.push_back(s); });
      std::sort(found.begin(), found.end());
      std::vector<int> expected;
      for (std::size_t s = 0; s < boxes.size(); ++s) {
        if (boxes[s].in && meets(boxes[s], c - half, c + half)) expected.push_back(static_cast<int>(s));
      }
      // Comparing the sorted lists whole finds missed boxes, extra ones and repeats alike.
      ASSERT_EQ(found, expected);

      const Vec3 dir = glm::normalize(Vec3(u(rng), 0.1f * u(rng), u(rng)));
      const float len = 100.0f * unit(rng);
      found.clear();
      grid.along(c, dir, len, [&](int s) {
        found.push_back(s);
        // Handing back the full length keeps the walk from being cut short at the first box.
        return len;
      });
      std::sort(found.begin(), found.end());
      ASSERT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << "a box met twice";
      // Only misses are checked here: the walk may also report boxes near the segment that it does
      // not cross.
      for (std::size_t s = 0; s < boxes.size(); ++s) {
        if (boxes[s].in && segmentMeets(boxes[s], c, dir, len)) {
          ASSERT_TRUE(std::binary_search(found.begin(), found.end(), static_cast<int>(s))) << "missed " << s;
        }
      }
    }
  }
}

TEST(BoxGrid, FarAndBrokenBoxesStayFindable) {
  BoxGrid grid;
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // At 1e12 a float cannot hold the added 1, so this box has no width in x and z, and a query at
  // that very point must still find it.
  grid.place(0, Vec3(1e12f, 0, 1e12f), Vec3(1e12f + 1, 1, 1e12f + 1));
  grid.place(1, Vec3(-inf, -1, -inf), Vec3(inf, 1, inf));
  grid.place(2, Vec3(nan), Vec3(nan));
  grid.place(3, Vec3(-1, 0, -1), Vec3(1, 1, 1));
  std::vector<int> found;
  grid.query(Vec3(-2, 0, -2), Vec3(2, 1, 2), [&](int s) { found.push_back(s); });
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<int>{1, 3}));
  found.clear();
  grid.query(Vec3(1e12f, 0, 1e12f), Vec3(1e12f, 0, 1e12f), [&](int s) { found.push_back(s); });
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<int>{0, 1}));
  grid.remove(2);
  // The second removal of the same id must change nothing: four boxes less one leaves 3, and the
  // NaN box counted until it was taken out.
  grid.remove(2);
  EXPECT_EQ(grid.size(), 3);
}

}  // namespace
}  // namespace sf
