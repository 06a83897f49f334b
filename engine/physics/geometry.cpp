/*
 * Inverts and masks 3x3 matrices, finds the world box around a placed shape, and reads an object's
 * placement, each from its inputs alone with no state kept between calls.
 */
#include "engine/physics/geometry.h"

#include "engine/core/scene_object.h"

namespace engine::physics {

Mat3 Mat3::inverse() const {
  const Vec3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
  const float det = dot(c0, r0);
  // The cutoff is on the determinant itself, so scale counts: a diagonal of 1e-7 gives 1e-21 and
  // returns zero.
  if (std::fabs(det) < 1e-20f) return zero();
  const float inv = 1.0f / det;
  // The rows of the inverse are the cross products above, scaled.
  return Mat3{r0 * inv, r1 * inv, r2 * inv}.transposed();
}

Mat3 maskAxes(const Mat3& m, Vec3 free) {
  // Entry (row, column) is multiplied by both axes' masks: with free = (1, 0, 1) the y row and y
  // column vanish, and a symmetric m stays symmetric.
  Mat3 r{scale(m.c0, free) * free.x, scale(m.c1, free) * free.y, scale(m.c2, free) * free.z};
  return r;
}

Aabb WorldShape::bounds() const {
  switch (kind) {
    case ShapeKind::Sphere: {
      const Vec3 r{radius, radius, radius};
      return {center - r, center + r};
    }
    case ShapeKind::Capsule: {
      const Vec3 r{radius, radius, radius};
      // A capsule is the hull of its end spheres, so merging their boxes is exact.
      return Aabb{p0 - r, p0 + r}.merged({p1 - r, p1 + r});
    }
    case ShapeKind::Box: {
      // Absolute values pick the farthest corner per world axis: half extents of 1 turned 45
      // degrees about z reach 0.707 + 0.707 = 1.414 along x.
      const Vec3 e{std::fabs(axes.c0.x) * halfExtents.x + std::fabs(axes.c1.x) * halfExtents.y +
                       std::fabs(axes.c2.x) * halfExtents.z,
                   std::fabs(axes.c0.y) * halfExtents.x + std::fabs(axes.c1.y) * halfExtents.y +
                       std::fabs(axes.c2.y) * halfExtents.z,
                   std::fabs(axes.c0.z) * halfExtents.x + std::fabs(axes.c1.z) * halfExtents.y +
                       std::fabs(axes.c2.z) * halfExtents.z};
      return {center - e, center + e};
    }
  }
  return {center, center};
}

Placement worldPlacement(const SceneObject& o) {
  Placement p;
  o.worldTransform(p.position, p.rotation, p.scale);
  return p;
}

}  // namespace engine::physics
