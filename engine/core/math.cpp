/*
 * Turns a quaternion back into Euler angles, each wrapped into one turn, and blends between two
 * rotations.
 */
#include "engine/core/math.h"

namespace engine {

namespace {
float wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  // fmod keeps the sign of its input, so -30 is still -30 here and becomes 330.
  if (d < 0) d += 360.0f;
  if (d >= 359.9995f) d = 0;  // keep 360 - epsilon from showing as 360
  return d;
}
}  // namespace

Vec3 Quat::eulerAngles() const {
  // Inverse of euler(): q = Ry * Rx * Rz.
  const float sinX = 2.0f * (w * x - y * z);
  Vec3 e;
  if (std::fabs(sinX) >= 0.99999f) {
    // Gimbal lock: put everything into yaw.
    e.x = std::copysign(90.0f, sinX);
    e.y = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    e.z = 0;
  } else {
    e.x = std::asin(sinX) * kRad2Deg;
    e.y = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    e.z = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  return {wrap360(e.x), wrap360(e.y), wrap360(e.z)};
}

Quat slerp(Quat a, Quat b, float t) {
  float c = dot(a, b);
  // q and -q are the same rotation; negating b picks the shorter arc.
  if (c < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    c = -c;
  }
  // For nearly equal rotations the sine below approaches zero, so a straight blend, normalised
  // again, replaces the division.
  if (c > 0.9995f) {
    return Quat{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)}.normalized();
  }
  const float theta = std::acos(c);
  const float s = std::sin(theta);
  const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

}  // namespace engine
