#pragma once
#include "engine/core/math.h"

namespace engine {

// Column-major 4x4 matrix, as GL takes it. The world is y-up with +z forward
// and +x right; cameras look along their own +z.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(Vec3 p) const;  // with the perspective divide
  Vec3 transformDirection(Vec3 d) const;

  static Mat4 identity() { return {}; }
  static Mat4 translation(Vec3 t);
  static Mat4 rotation(Quat q);
  static Mat4 scaling(Vec3 s);
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  // The inverse of a camera's placement (no scale).
  static Mat4 view(Vec3 position, Quat rotation);
  // Vertical field of view in degrees; maps view-space +z into GL's clip space.
  static Mat4 perspective(float fovDegrees, float aspect, float nearZ, float farZ);
  // A box of view space into clip space; z runs forward from nearZ to farZ.
  static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
};

}  // namespace engine
