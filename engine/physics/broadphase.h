#pragma once
// Finding the collider pairs whose bounds overlap: a bounding-volume tree for
// the colliders that stay put, a sorted sweep for those that move.
#include <cstdint>
#include <vector>

#include "engine/physics/geometry.h"

namespace engine::physics {

struct Proxy {
  Aabb bounds;
  uint32_t id;  // the caller's handle, also the tie-break that keeps orders total
};

// Built once from colliders that do not move; rebuilt only when that set changes.
class StaticTree {
 public:
  // Takes the proxies, leaving the room of the last build in their place.
  void build(std::vector<Proxy>& proxies);
  // Calls f(id) for every proxy whose bounds overlap box.
  template <class F>
  void query(const Aabb& box, F&& f) const {
    visit(box, [&](int i) { f(proxies_[i].id); });
  }
  // Stops reporting a proxy until the next build, looked for where it overlaps
  // box (its bounds as built); false when it is not found there.
  bool drop(const Aabb& box, uint32_t id);
  size_t size() const { return proxies_.size(); }

 private:
  struct Node {
    Aabb bounds;
    int left = 0, right = 0;   // children of an inner node
    int first = 0, count = 0;  // a leaf's range in proxies_
  };
  // Calls f(place in proxies_) for every proxy whose bounds overlap box.
  template <class F>
  void visit(const Aabb& box, F&& f) const {
    if (nodes_.empty()) return;
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& n = nodes_[stack[--top]];
      if (!n.bounds.overlaps(box)) continue;
      if (n.count > 0) {
        for (int i = n.first; i < n.first + n.count; ++i)
          if (proxies_[i].bounds.overlaps(box)) f(i);
      } else {
        stack[top++] = n.left;
        stack[top++] = n.right;
      }
    }
  }
  int buildNode(int first, int count, int depth);
  std::vector<Node> nodes_;
  std::vector<Proxy> proxies_;
};

// Pairs of ids among moving proxies whose bounds overlap, by a sweep along x:
// the proxies are put in order of the low end in x (ids unique, breaking ties),
// and each is tested, four at a time, against those that start before it ends.
// Keeps its buffers from one sweep to the next.
class Sweep {
 public:
  void pairs(const std::vector<Proxy>& moving, std::vector<std::pair<uint32_t, uint32_t>>& out);

 private:
  // The order the last sweep found, by place in its input: bodies barely change
  // it from step to step, so the next sweep starts from it.
  std::vector<uint32_t> order_;
  std::vector<float> minX_, minY_, maxY_, minZ_, maxZ_;  // the sorted bounds, padded to a whole four
  std::vector<uint32_t> found_;                          // places in the order of one proxy's hits
};

}  // namespace engine::physics
