/*
 * Cuts a view-projection matrix into six inward-facing planes, then tests shapes against them one
 * plane at a time. A shape is rejected once it lies wholly behind a single plane.
 */
#include "engine/render/frustum.h"

#include <algorithm>
#include <cmath>

namespace engine {

Frustum::Frustum(const Mat4& viewProj) {
  // Each plane is the last row of the matrix plus or minus one of the others.
  const auto row = [&](int r) {
    return std::array<float, 4>{viewProj.at(r, 0), viewProj.at(r, 1), viewProj.at(r, 2), viewProj.at(r, 3)};
  };
  const auto w = row(3);
  for (int i = 0; i < 6; ++i) {
    // Each row serves two planes: i = 0 keeps w + x >= 0 and i = 1 keeps w - x >= 0.
    const auto r = row(i / 2);
    const float sign = i % 2 ? -1.0f : 1.0f;
    const Vec3 n{w[0] + sign * r[0], w[1] + sign * r[1], w[2] + sign * r[2]};
    // Dividing by the normal's length turns offset into a true distance, which seesSphere compares
    // with the radius.
    const float length = std::max(n.length(), 1e-20f);
    planes_[size_t(i)] = {n * (1.0f / length), (w[3] + sign * r[3]) / length};
  }
}

bool Frustum::seesSphere(Vec3 centre, float radius) const {
  for (const Plane& p : planes_)
    if (dot(p.normal, centre) + p.offset < -radius) return false;
  return true;
}

bool Frustum::seesBox(const Mat4& model, Vec3 lo, Vec3 hi) const {
  std::array<Vec3, 8> corners;
  // The bits of i pick the corner: 5 takes hi.x, lo.y, hi.z.
  for (size_t i = 0; i < corners.size(); ++i)
    corners[i] = model.transformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
  for (const Plane& p : planes_)
    if (std::all_of(corners.begin(), corners.end(), [&](Vec3 c) { return dot(p.normal, c) + p.offset < 0; }))
      return false;
  return true;
}

Sphere placedSphere(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax) {
  const Vec3 half = (boundsMax - boundsMin) * 0.5f;
  float scale = 0;
  // A column's length is that axis's scale; with scales 1, 2, 3 the radius grows by 3.
  for (int c = 0; c < 3; ++c) scale = std::max(scale, Vec3{model.at(0, c), model.at(1, c), model.at(2, c)}.length());
  return {model.transformPoint((boundsMin + boundsMax) * 0.5f), half.length() * scale};
}

}  // namespace engine
