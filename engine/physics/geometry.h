#pragma once
// Small geometry used inside the physics layer: 3x3 matrices, boxes, world
// shapes. Only plain arithmetic and square roots, so that every build gives
// the same numbers.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace engine::physics {

struct Mat3 {
  Vec3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1};  // columns

  static Mat3 zero() { return {{}, {}, {}}; }
  static Mat3 diagonal(Vec3 d) { return {{d.x, 0, 0}, {0, d.y, 0}, {0, 0, d.z}}; }
  static Mat3 rotation(Quat q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
            {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
            {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
  }
  Vec3 col(int i) const { return i == 0 ? c0 : (i == 1 ? c1 : c2); }
  Vec3 operator*(Vec3 v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
  Mat3 operator*(const Mat3& m) const { return {*this * m.c0, *this * m.c1, *this * m.c2}; }
  Mat3 operator+(const Mat3& m) const { return {c0 + m.c0, c1 + m.c1, c2 + m.c2}; }
  Mat3 operator*(float s) const { return {c0 * s, c1 * s, c2 * s}; }
  Mat3 transposed() const { return {{c0.x, c1.x, c2.x}, {c0.y, c1.y, c2.y}, {c0.z, c1.z, c2.z}}; }
  Vec3 transposedTimes(Vec3 v) const { return {dot(c0, v), dot(c1, v), dot(c2, v)}; }
  Mat3 inverse() const;  // zero matrix when singular
  bool operator==(const Mat3&) const = default;
};

// Keeps only the rows and columns of the world axes that are free (mask 1 or 0 per axis).
Mat3 maskAxes(const Mat3& m, Vec3 free);

struct Aabb {
  Vec3 min, max;
  bool overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
  Aabb merged(const Aabb& o) const {
    return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)},
            {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)}};
  }
  Aabb grown(float m) const { return {min - Vec3{m, m, m}, max + Vec3{m, m, m}}; }
  Aabb moved(Vec3 d) const { return merged({min + d, max + d}); }  // swept along d
  Vec3 center() const { return (min + max) * 0.5f; }
};

enum class ShapeKind : uint8_t { Sphere, Capsule, Box };

// A collider's shape placed in the world for one step.
struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 center;       // sphere and box centre; capsule segment midpoint
  Mat3 axes;         // box axes (columns)
  Vec3 halfExtents;  // box
  float radius = 0;  // sphere and capsule
  Vec3 p0, p1;       // capsule segment ends
  Aabb bounds() const;
  bool operator==(const WorldShape&) const = default;
};

// An object's world placement, composed the same way SceneObject composes it.
struct Placement {
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  bool operator==(const Placement&) const = default;
};
Placement worldPlacement(const SceneObject& o);

// Rotates q by the small rotation vector theta (radians), renormalised. Here,
// not in geometry.cpp, so that the solver's loops inline it.
inline Quat rotated(Quat q, Vec3 theta) {
  const Quat spin{theta.x, theta.y, theta.z, 0};
  const Quat d = spin * q;
  return Quat{q.x + 0.5f * d.x, q.y + 0.5f * d.y, q.z + 0.5f * d.z, q.w + 0.5f * d.w}.normalized();
}

}  // namespace engine::physics
