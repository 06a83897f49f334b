#pragma once
// Four 3-vectors at a time, one per lane, and what the physics does with them:
// lane with lane, lanes with one point or one rotation shared by all four. Each
// lane is worked out as Vec3 and Mat3 work out one vector, in the same order, so
// it gives the very same numbers.
#include "engine/physics/geometry.h"
#include "engine/physics/lanes.h"

namespace engine::physics::lanes {

struct V4 {
  F4 x, y, z;
};

inline F4 splat(float f) { return F4{f, f, f, f}; }
// Per lane, yes where m is set, no elsewhere; v where m is set, +0 elsewhere.
inline F4 pick(M4 m, F4 yes, F4 no) {
  return reinterpret_cast<F4>((reinterpret_cast<M4>(yes) & m) | (reinterpret_cast<M4>(no) & ~m));
}
inline F4 keep(M4 m, F4 v) { return reinterpret_cast<F4>(reinterpret_cast<M4>(v) & m); }
inline F4 magnitude(F4 v) { return reinterpret_cast<F4>(reinterpret_cast<M4>(v) & 0x7fffffff); }
inline V4 keep(M4 m, const V4& v) { return {keep(m, v.x), keep(m, v.y), keep(m, v.z)}; }

inline F4 dot4(const V4& a, const V4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V4 plus(const V4& a, const V4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V4 minus(const V4& a, const V4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V4 times(const V4& a, const V4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline V4 cross4(const V4& a, const V4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// With one point, or one rotation r (r * p and r's transpose times p), for all four lanes.
inline V4 plus(const V4& v, Vec3 d) { return {v.x + d.x, v.y + d.y, v.z + d.z}; }
inline V4 minus(const V4& v, Vec3 d) { return {v.x - d.x, v.y - d.y, v.z - d.z}; }
inline V4 times(const Mat3& r, const V4& p) {
  return {r.c0.x * p.x + r.c1.x * p.y + r.c2.x * p.z, r.c0.y * p.x + r.c1.y * p.y + r.c2.y * p.z,
          r.c0.z * p.x + r.c1.z * p.y + r.c2.z * p.z};
}
inline V4 transposedTimes(const Mat3& r, const V4& p) {
  return {r.c0.x * p.x + r.c0.y * p.y + r.c0.z * p.z, r.c1.x * p.x + r.c1.y * p.y + r.c1.z * p.z,
          r.c2.x * p.x + r.c2.y * p.y + r.c2.z * p.z};
}
inline Vec3 lane(const V4& v, int i) { return {v.x[i], v.y[i], v.z[i]}; }

}  // namespace engine::physics::lanes
