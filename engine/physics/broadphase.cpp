#include "engine/physics/broadphase.h"

#include <algorithm>

namespace engine::physics {

namespace {
constexpr int kLeafSize = 4;
constexpr int kMaxDepth = 30;  // keeps the query stack within bounds whatever the input
}  // namespace

void StaticTree::build(std::vector<Proxy> proxies) {
  proxies_ = std::move(proxies);
  nodes_.clear();
  if (proxies_.empty()) return;
  nodes_.reserve(2 * proxies_.size() / kLeafSize + 2);
  buildNode(0, static_cast<int>(proxies_.size()), 0);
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

void sweepPairs(std::vector<Proxy>& moving, std::vector<std::pair<uint32_t, uint32_t>>& out) {
  std::sort(moving.begin(), moving.end(), [](const Proxy& a, const Proxy& b) {
    return a.bounds.min.x < b.bounds.min.x || (a.bounds.min.x == b.bounds.min.x && a.id < b.id);
  });
  for (size_t i = 0; i < moving.size(); ++i) {
    const Aabb& a = moving[i].bounds;
    for (size_t j = i + 1; j < moving.size() && moving[j].bounds.min.x <= a.max.x; ++j) {
      // Along x they overlap already; y and z tested without branches, which would mostly guess wrong.
      const Aabb& b = moving[j].bounds;
      if ((a.min.y <= b.max.y) & (b.min.y <= a.max.y) & (a.min.z <= b.max.z) & (b.min.z <= a.max.z))
        out.emplace_back(moving[i].id, moving[j].id);
    }
  }
}

}  // namespace engine::physics
