#include "engine/physics/broadphase.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <numeric>

#include "engine/physics/lanes.h"

namespace engine::physics {

namespace {
constexpr int kLeafSize = 4;
constexpr int kMaxDepth = 30;  // keeps the query stack within bounds whatever the input
}  // namespace

void StaticTree::build(std::vector<Proxy>& proxies) {
  proxies_.swap(proxies);
  nodes_.clear();
  if (proxies_.empty()) return;
  nodes_.reserve(2 * proxies_.size() / kLeafSize + 2);
  buildNode(0, static_cast<int>(proxies_.size()), 0);
}

bool StaticTree::drop(const Aabb& box, uint32_t id) {
  int at = -1;
  visit(box, [&](int i) {
    if (proxies_[i].id == id) at = i;
  });
  if (at < 0) return false;
  // Bounds that overlap nothing: low ends above every high end.
  constexpr float kFar = std::numeric_limits<float>::infinity();
  proxies_[at].bounds = {Vec3{kFar, kFar, kFar}, Vec3{-kFar, -kFar, -kFar}};
  return true;
}

int StaticTree::buildNode(int first, int count, int depth) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  Aabb bounds = proxies_[first].bounds;
  Aabb centres{proxies_[first].bounds.center(), proxies_[first].bounds.center()};
  for (int i = first + 1; i < first + count; ++i) {
    bounds = bounds.merged(proxies_[i].bounds);
    const Vec3 c = proxies_[i].bounds.center();
    centres = centres.merged({c, c});
  }
  nodes_[index].bounds = bounds;
  if (count <= kLeafSize || depth >= kMaxDepth) {
    nodes_[index].first = first;
    nodes_[index].count = count;
    return index;
  }
  // Median split along the widest spread of centres; ties broken by id so the split is the same everywhere.
  const Vec3 spread = centres.max - centres.min;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
  const int half = count / 2;
  std::nth_element(proxies_.begin() + first, proxies_.begin() + first + half, proxies_.begin() + first + count,
                   [axis](const Proxy& a, const Proxy& b) {
                     const float ca = a.bounds.min[axis] + a.bounds.max[axis];
                     const float cb = b.bounds.min[axis] + b.bounds.max[axis];
                     return ca < cb || (ca == cb && a.id < b.id);
                   });
  const int left = buildNode(first, half, depth + 1);
  const int right = buildNode(first + half, count - half, depth + 1);
  nodes_[index].left = left;
  nodes_[index].right = right;
  return index;
}

namespace {
using lanes::F4;

F4 four(const float* v, size_t at) {
  F4 f;
  std::memcpy(&f, v + at, sizeof f);
  return f;
}

// For each set of four lanes (bit l for lane l), its lanes in order, packed to
// the front (the rest zero), and how many there are.
struct Packed {
  std::array<int32_t, 4> lanes;
  int count;
};
constexpr std::array<Packed, 16> kPacked = [] {
  std::array<Packed, 16> p{};
  for (int set = 0; set < 16; ++set)
    for (int l = 0; l < 4; ++l)
      if (set >> l & 1) p[set].lanes[p[set].count++] = l;
  return p;
}();
}  // namespace

void Sweep::pairs(const std::vector<Proxy>& moving, std::vector<std::pair<uint32_t, uint32_t>>& out) {
  const size_t n = moving.size();
  auto before = [&](uint32_t x, uint32_t y) {
    const Proxy &a = moving[x], &b = moving[y];
    return a.bounds.min.x < b.bounds.min.x || (a.bounds.min.x == b.bounds.min.x && a.id < b.id);
  };
  if (order_.size() != n) {
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0u);
  }
  if (n < 2) return;  // a lone mover, as in most steps of a course, pairs with nothing here
  // Insertion from the last order, in few moves when little changed; after many, a sort afresh.
  size_t moves = 0;
  for (size_t i = 1; i < n && moves <= 8 * n; ++i) {
    const uint32_t x = order_[i];
    size_t j = i;
    for (; j > 0 && before(x, order_[j - 1]); --j) order_[j] = order_[j - 1];
    order_[j] = x;
    moves += i - j;
  }
  if (moves > 8 * n) std::sort(order_.begin(), order_.end(), before);
  for (std::vector<float>* v : {&minX_, &minY_, &maxY_, &minZ_, &maxZ_}) v->resize(n + 4);
  found_.resize(n + 4);
  for (size_t i = 0; i < n; ++i) {
    const Aabb& b = moving[order_[i]].bounds;
    minX_[i] = b.min.x;
    minY_[i] = b.min.y;
    maxY_[i] = b.max.y;
    minZ_[i] = b.min.z;
    maxZ_[i] = b.max.z;
  }
  // Past the end, a start that never comes before an end, whatever the end is.
  for (size_t i = n; i < n + 4; ++i) minX_[i] = std::numeric_limits<float>::quiet_NaN();
  const float *minX = minX_.data(), *minY = minY_.data(), *maxY = maxY_.data(), *minZ = minZ_.data(),
              *maxZ = maxZ_.data();
  for (size_t i = 0; i < n; ++i) {
    const Proxy& a = moving[order_[i]];
    const Vec3 low = a.bounds.min, high = a.bounds.max;
    const F4 endX{high.x, high.x, high.x, high.x};
    const F4 lowY{low.y, low.y, low.y, low.y}, highY{high.y, high.y, high.y, high.y};
    const F4 lowZ{low.z, low.z, low.z, low.z}, highZ{high.z, high.z, high.z, high.z};
    // The hits go into found_ without a branch (where they fall is anyone's
    // guess), each four's packed by a table and stored at once, and into out
    // once the scan is over.
    size_t found = 0;
    for (size_t j = i + 1; j < n; j += 4) {
      // Those starting before a ends overlap it along x (they start after it
      // starts); the first that starts later ends the scan, as does the end.
      const int inX = lanes::bits(four(minX, j) <= endX);
      const int run = inX & ~(inX + 1);  // the lanes before the first that does not
      const int hit = inX & lanes::bits((four(minY, j) <= highY) & (lowY <= four(maxY, j)) & (four(minZ, j) <= highZ) &
                                        (lowZ <= four(maxZ, j)));
      const Packed& hits = kPacked[hit & run];
      lanes::M4 places;
      std::memcpy(&places, hits.lanes.data(), sizeof places);
      places += static_cast<int32_t>(j);
      std::memcpy(&found_[found], &places, sizeof places);
      found += static_cast<size_t>(hits.count);
      if (run != 15 && !((inX & 8) && hit == 0)) break;  // all four overlap a along x, or none of them the rest
    }
    for (size_t k = 0; k < found; ++k) out.emplace_back(a.id, moving[order_[found_[k]]].id);
  }
}

}  // namespace engine::physics
