/*
 * Builds and combines the matrices that take points from model space through view space to GL clip
 * space. Vectors are columns, so in a product the right-hand matrix acts first. Builders start
 * from the identity, so a cell they leave alone keeps its 1 or 0.
 */
#include "engine/render/mat4.h"

#include <cmath>

namespace engine {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
  const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // Affine matrices give w = 1; a w near zero returns the undivided point rather than infinities.
  return std::fabs(w) > 1e-12f ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

// Skips the fourth column, so translation has no effect; the result keeps any scale.
Vec3 Mat4::transformDirection(Vec3 d) const {
  return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
          at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::rotation(Quat q) {
  // The columns of a rotation are the turned axes.
  const Vec3 x = q * Vec3::right(), y = q * Vec3::up(), z = q * Vec3::forward();
  Mat4 r;
  for (int i = 0; i < 3; ++i) {
    r.at(i, 0) = x[i];
    r.at(i, 1) = y[i];
    r.at(i, 2) = z[i];
  }
  return r;
}

Mat4 Mat4::scaling(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = rotation(q);
  // Scaling the columns equals rotation * scaling, so scale acts first, along the local axes.
  for (int i = 0; i < 3; ++i) {
    r.at(i, 0) *= s.x;
    r.at(i, 1) *= s.y;
    r.at(i, 2) *= s.z;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::view(Vec3 position, Quat q) {
  // Transpose of the rotation, then the rotated inverse translation.
  const Mat4 rot = rotation(q);
  Mat4 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.at(i, j) = rot.at(j, i);
  // r holds only the rotation here; the negated result sends the camera's own position to the
  // origin.
  const Vec3 t = r.transformDirection(position);
  r.at(0, 3) = -t.x;
  r.at(1, 3) = -t.y;
  r.at(2, 3) = -t.z;
  return r;
}

Mat4 Mat4::perspective(float fovDegrees, float aspect, float nearZ, float farZ) {
  const float f = 1.0f / std::tan(fovDegrees * kDeg2Rad * 0.5f);
  Mat4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // Depth lands in -1..1 after the divide: with nearZ 1 and farZ 3 this row is 2z - 3, so z = 1
  // gives -1 and z = 3 gives 3 / 3 = 1.
  r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
  r.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
  // Copies view z into w, so the divide shrinks distant things; the identity's 1 at (3, 3) must
  // go.
  r.at(3, 2) = 1;
  r.at(3, 3) = 0;
  return r;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
  Mat4 r;
  r.at(0, 0) = 2.0f / (right - left);
  r.at(1, 1) = 2.0f / (top - bottom);
  r.at(2, 2) = 2.0f / (farZ - nearZ);
  // Centres the box: left 0 and right 800 give x / 400 - 1, from -1 to 1.
  r.at(0, 3) = -(right + left) / (right - left);
  r.at(1, 3) = -(top + bottom) / (top - bottom);
  r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
  return r;
}

}  // namespace engine
