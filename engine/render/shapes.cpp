#include "engine/render/shapes.h"

#include <cmath>

namespace engine::shapes {

namespace {

// One flat quad: centre, two half-extent axes with cross(u, v) along normal.
void addQuad(MeshData& m, Vec3 centre, Vec3 u, Vec3 v) {
  const Vec3 n = cross(u, v).normalized();
  const auto base = uint32_t(m.vertices.size());
  for (const Vec3 p : {centre - u - v, centre + u - v, centre + u + v, centre - u + v}) m.vertices.push_back({p, n});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Profile of a quarter circle from angle a0 to a1 (radians, 0 = outward).
void addArc(std::vector<ProfilePoint>& p, float cy, float radius, float a0, float a1, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float a = a0 + (a1 - a0) * float(i) / float(steps);
    p.push_back({radius * std::cos(a), cy + radius * std::sin(a)});
  }
}

Vec2 segmentNormal(const ProfilePoint& a, const ProfilePoint& b) {
  const float dr = b.radius - a.radius, dy = b.y - a.y;
  const float len = std::sqrt(dr * dr + dy * dy);
  return len > 0 ? Vec2{dy / len, -dr / len} : Vec2{0, 0};
}

MeshData finish(MeshData m) {
  m.computeBounds();
  return m;
}

}  // namespace

MeshData lathe(const std::vector<ProfilePoint>& profile, int segments) {
  MeshData m;
  const int n = int(profile.size());
  std::vector<Vec2> seg(n > 1 ? n - 1 : 0);
  for (int i = 0; i + 1 < n; ++i) seg[i] = segmentNormal(profile[i], profile[i + 1]);
  // A point is smooth when the two segments that meet there share its normal
  // (their mean); its ring of vertices then serves both.
  auto smooth = [&](int i) { return !profile[i].crease && i > 0 && i < n - 1; };
  auto pointNormal = [&](int i, int s) {
    if (!smooth(i)) return seg[s];
    const Vec2 sum = seg[i - 1] + seg[i];
    const float len = std::sqrt(sum.x * sum.x + sum.y * sum.y);
    return len > 0 ? sum * (1.0f / len) : seg[s];
  };
  auto addRing = [&](int i, int s) {
    const auto first = uint32_t(m.vertices.size());
    const ProfilePoint& p = profile[i];
    const Vec2 pn = pointNormal(i, s);
    for (int j = 0; j <= segments; ++j) {
      const float a = 2 * kPi * float(j) / float(segments);
      const float c = std::cos(a), sn = std::sin(a);
      m.vertices.push_back({{p.radius * sn, p.y, p.radius * c}, {pn.x * sn, pn.y, pn.x * c}});
    }
    return first;
  };
  // The ring ending the last segment drawn, at which point.
  int lastPoint = -1;
  uint32_t lastRing = 0;
  for (int s = 0; s + 1 < n; ++s) {
    if (seg[s].x == 0 && seg[s].y == 0) continue;  // repeated point
    const uint32_t bottom = lastPoint == s && smooth(s) ? lastRing : addRing(s, s);
    const uint32_t top = addRing(s + 1, s);
    lastPoint = s + 1;
    lastRing = top;
    // A ring on the axis makes one of each quad's two triangles a sliver of
    // no area, which is left out.
    for (uint32_t j = 0; j < uint32_t(segments); ++j) {
      const uint32_t a = bottom + j, b = bottom + j + 1, c = top + j, d = top + j + 1;
      if (profile[s].radius != 0) m.indices.insert(m.indices.end(), {a, b, c});
      if (profile[s + 1].radius != 0) m.indices.insert(m.indices.end(), {b, d, c});
    }
  }
  return finish(std::move(m));
}

MeshData box() {
  MeshData m;
  const Vec3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
  addQuad(m, x, z * -1, y);   // +x
  addQuad(m, -x, z, y);       // -x
  addQuad(m, y, z, x);        // +y
  addQuad(m, -y, x, z);       // -y
  addQuad(m, z, x, y);        // +z
  addQuad(m, -z, x * -1, y);  // -z
  return finish(std::move(m));
}

MeshData plane() {
  MeshData m;
  addQuad(m, {}, {0, 0, 0.5f}, {0.5f, 0, 0});
  return finish(std::move(m));
}

MeshData sphere(int segments) {
  std::vector<ProfilePoint> p;
  addArc(p, 0, 0.5f, -kPi / 2, kPi / 2, segments / 2);
  return lathe(p, segments);
}

MeshData cylinder(int segments) {
  return lathe({{0, -0.5f}, {0.5f, -0.5f, true}, {0.5f, 0.5f, true}, {0, 0.5f}}, segments);
}

MeshData capsule(int segments) {
  std::vector<ProfilePoint> p;
  addArc(p, -0.25f, 0.25f, -kPi / 2, 0, segments / 4);
  addArc(p, 0.25f, 0.25f, 0, kPi / 2, segments / 4);
  return lathe(p, segments);
}

MeshData cone(int segments) { return lathe({{0, -0.5f}, {0.5f, -0.5f, true}, {0, 0.5f}}, segments); }

// A soda bottle standing on its base: rounded foot, straight body, a shoulder
// that narrows into the neck, and a cap with a lip. Drawn at half size in the
// profile's own units.
MeshData bottle(int segments) {
  std::vector<ProfilePoint> p{{0, -1}, {0.42f, -1}, {0.5f, -0.9f}, {0.5f, 0.25f}};
  for (int i = 1; i <= 5; ++i) {
    const float t = float(i) / 5.0f;
    const float ease = 0.5f - 0.5f * std::cos(t * kPi);
    p.push_back({lerp(0.5f, 0.2f, ease), lerp(0.25f, 0.65f, t)});
  }
  p.push_back({0.2f, 0.78f, true});
  p.push_back({0.24f, 0.78f, true});
  p.push_back({0.24f, 1.0f, true});
  p.push_back({0, 1.0f});
  for (ProfilePoint& q : p) {
    q.radius *= 0.5f;
    q.y *= 0.5f;
  }
  return lathe(p, segments);
}

MeshData shape(MeshShape s) {
  switch (s) {
    case MeshShape::Box: return box();
    case MeshShape::Cylinder: return cylinder();
    case MeshShape::Capsule: return capsule();
    case MeshShape::Sphere: return sphere();
    case MeshShape::Cone: return cone();
    case MeshShape::Plane: return plane();
    case MeshShape::Bottle: return bottle();
  }
  return box();
}

}  // namespace engine::shapes
