/*
 * Runs every shape in one table through the same checks: index ranges, unit normals, exact bounds
 * about the origin, and winding that agrees with the normals. Closed shapes then have their edges
 * paired and their volume summed. The volume figure relies on the edge check, since the sum only
 * means something for a surface without holes.
 */
#include "engine/render/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace engine {
namespace {

struct ShapeCase {
  const char* name;
  std::function<MeshData()> make;
  Vec3 halfSize;
  // Negative marks a closed shape with no expected figure, such as the bottle's -1: its volume
  // must only come out positive.
  float volume;  // 0: an open surface
};

// Volume enclosed by the triangles (divergence theorem); negative when the
// faces wind inwards, off when the surface has holes.
float signedVolume(const MeshData& m) {
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    // Each triangle spans a signed tetrahedron with the origin; the parts outside the surface
    // cancel in the sum.
    v += dot(a, cross(b, c)) / 6.0;
  }
  return float(v);
}

// Edges keyed by welded positions: a closed surface uses each one once in
// each direction.
int unmatchedEdges(const MeshData& m) {
  // Rounding to a 1e-4 grid (0.5 becomes 5000) makes vertices that share a position but differ in
  // normal count as one point.
  auto key = [](Vec3 p) {
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
  };
  std::map<std::pair<decltype(key(Vec3{})), decltype(key(Vec3{}))>, int> edges;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    for (int e = 0; e < 3; ++e) {
      const auto a = key(m.vertices[m.indices[i + e]].position);
      const auto b = key(m.vertices[m.indices[i + (e + 1) % 3]].position);
      // A side whose ends weld together, as in a sliver at a pole, has no partner to cancel it.
      if (a == b) continue;
      // The smaller key goes first, so both directions share one entry: +1 and -1 leave 0, while
      // two uses in the same direction leave 2.
      if (a < b) ++edges[{a, b}];
      else --edges[{b, a}];
    }
  int open = 0;
  for (const auto& [k, n] : edges) open += std::abs(n);
  return open;
}

TEST(Shapes, EveryShapeIsWellFormedClosedAndFacesOut) {
  const float pi = kPi;
  // The capsule's volume is a cylinder of radius 0.25 and height 0.5 plus a sphere of radius 0.25,
  // which is pi / 48.
  const ShapeCase cases[] = {
      {"box", [] { return shapes::box(); }, {0.5f, 0.5f, 0.5f}, 1.0f},
      {"plane", [] { return shapes::plane(); }, {0.5f, 0, 0.5f}, 0},
      {"sphere", [] { return shapes::sphere(48); }, {0.5f, 0.5f, 0.5f}, pi / 6},
      {"cylinder", [] { return shapes::cylinder(48); }, {0.5f, 0.5f, 0.5f}, pi * 0.25f},
      {"capsule", [] { return shapes::capsule(48); }, {0.25f, 0.5f, 0.25f}, pi * 0.0625f * 0.5f + pi / 48},
      {"cone", [] { return shapes::cone(48); }, {0.5f, 0.5f, 0.5f}, pi * 0.25f / 3},
      {"bottle", [] { return shapes::bottle(48); }, {0.25f, 0.5f, 0.25f}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData m = c.make();
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Fatal on failure, because the loops below index the vertices without checking.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const Vertex& v : m.vertices) EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m.boundsMax[k], c.halfSize[k], 1e-4f);
      EXPECT_NEAR(m.boundsMin[k], -c.halfSize[k], 1e-4f);
    }
    // Each triangle's winding agrees with its vertices' normals.
    int inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
      const Vec3 face = cross(b.position - a.position, d.position - a.position);
      if (face.length() < 1e-7f) continue;  // the sliver at a pole
      if (dot(face, a.normal + b.normal + d.normal) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0);
    if (c.volume == 0) continue;
    EXPECT_EQ(unmatchedEdges(m), 0);
    // The 2% allows for flat facets only approximating a curved surface.
    if (c.volume > 0) EXPECT_NEAR(signedVolume(m), c.volume, c.volume * 0.02f);
    else EXPECT_GT(signedVolume(m), 0);
  }
}

}  // namespace
}  // namespace engine
