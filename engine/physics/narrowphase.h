#pragma once
// Contact points between two world shapes.
#include "engine/physics/geometry.h"

namespace engine::physics {

struct ContactPoint {
  Vec3 position;         // midway between the two surfaces
  float separation = 0;  // along the normal; negative when overlapping
};

// Points sharing one normal, which points from shape a to shape b. Two box
// faces can meet in up to eight points; keepFour() cuts them down for the
// solver, and a contact keeps those four (KeptManifold).
template <int N>
struct Points {
  static constexpr int kMaxPoints = N;
  Vec3 normal;
  int count = 0;
  ContactPoint points[N];
  // The same points held in another size; the count must fit.
  template <int M>
  static Points of(const Points<M>& m) {
    Points p;
    p.normal = m.normal;
    p.count = m.count;
    for (int i = 0; i < m.count; ++i) p.points[i] = m.points[i];
    return p;
  }
};
using Manifold = Points<8>;
using KeptManifold = Points<4>;

// The points whose separation is at most margin (a positive margin gives
// speculative points, which keep fast bodies from passing through), into m in
// place of what it held: its normal and count are set, and the slots past the
// count left as they were, so that one manifold can serve every pair of a step
// without being cleared for each. For two boxes, parting names the axis that
// last kept them apart (-1 for none): it is tried first, and left naming the
// axis that parts them now, or -1.
void collide(const WorldShape& a, const WorldShape& b, float margin, int& parting, Manifold& m);

// Leaves at most four points: first the ones listed in keep (indices, in
// order), then the deepest and those spanning the most area. Keeping last
// step's points holds the choice steady while the shapes barely move.
void keepFour(Manifold& m, const int* keep, int keepCount);

}  // namespace engine::physics
