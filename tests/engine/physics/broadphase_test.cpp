#include "engine/physics/broadphase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace engine::physics {
namespace {

using PairSet = std::set<std::pair<uint32_t, uint32_t>>;

PairSet bruteForce(const std::vector<Proxy>& proxies) {
  PairSet out;
  for (size_t i = 0; i < proxies.size(); ++i)
    for (size_t j = i + 1; j < proxies.size(); ++j)
      if (proxies[i].bounds.overlaps(proxies[j].bounds)) out.insert(std::minmax(proxies[i].id, proxies[j].id));
  return out;
}

PairSet swept(Sweep& sweep, std::vector<Proxy> proxies) {
  std::vector<std::pair<uint32_t, uint32_t>> found;
  sweep.pairs(proxies, found);
  PairSet out;
  for (const auto& [a, b] : found) EXPECT_TRUE(out.insert(std::minmax(a, b)).second) << "pair listed twice";
  return out;
}

// Boxes crowded on a grid of whole units, so that many share a low x and many
// just touch, of every count around the four the sweep tests at a time.
std::vector<Proxy> crowd(int count, uint32_t seed) {
  std::vector<Proxy> out;
  for (int i = 0; i < count; ++i) {
    auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>((seed >> 16) % range);
    };
    const Vec3 min{next(6), next(3), next(3)};
    out.push_back({{min, min + Vec3{1 + next(3), 1 + next(2), 1 + next(2)}}, static_cast<uint32_t>(100 + i)});
  }
  return out;
}

TEST(SweepTest, FindsEveryOverlappingPairOnceWhateverTheCount) {
  Sweep sweep;  // one sweep for every case: its buffers hold what the last one left
  for (int count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 33, 64, 5, 2})
    for (uint32_t seed : {1u, 7u, 42u}) {
      const std::vector<Proxy> proxies = crowd(count, seed);
      EXPECT_EQ(swept(sweep, proxies), bruteForce(proxies)) << count << " boxes, seed " << seed;
    }
}

// Every box the tree reports overlapping each proxy's bounds, by id.
std::set<uint32_t> reported(const StaticTree& tree, const Aabb& box) {
  std::set<uint32_t> out;
  tree.query(box, [&](uint32_t id) { out.insert(id); });
  return out;
}

TEST(StaticTreeTest, ADroppedProxyIsNoLongerReportedAndTheRestStay) {
  const std::vector<Proxy> all = crowd(33, 7);
  std::vector<Proxy> proxies = all;
  StaticTree tree;
  tree.build(proxies);
  const Proxy& gone = all[5];
  const Aabb elsewhere{Vec3{100, 100, 100}, Vec3{101, 101, 101}};
  EXPECT_FALSE(tree.drop(elsewhere, all[9].id)) << "looked for away from where it is";
  EXPECT_FALSE(tree.drop(gone.bounds, 999)) << "an id the tree never had";
  ASSERT_TRUE(tree.drop(gone.bounds, gone.id));
  EXPECT_FALSE(tree.drop(gone.bounds, gone.id)) << "dropped twice";
  for (const Proxy& p : all) {
    std::set<uint32_t> expected;
    for (const Proxy& q : all)
      if (q.id != gone.id && q.bounds.overlaps(p.bounds)) expected.insert(q.id);
    EXPECT_EQ(reported(tree, p.bounds), expected) << "around " << p.id;
  }
}

}  // namespace
}  // namespace engine::physics
