#pragma once
#include <array>

#include "engine/render/mat4.h"

namespace engine {

// What a camera sees, as the six planes of its view-projection matrix, so a
// mesh wholly outside is not sent to the GPU at all.
class Frustum {
 public:
  explicit Frustum(const Mat4& viewProj);
  // Whether any part of the sphere can be in view (a sphere near a corner may
  // pass without being seen; one in view never fails).
  bool seesSphere(Vec3 centre, float radius) const;
  // Whether any part of the box lo..hi, placed by model, can be in view: false
  // only when all eight corners lie outside one plane. Tighter than the
  // sphere around the box for long, thin ones (a slab of the course).
  bool seesBox(const Mat4& model, Vec3 lo, Vec3 hi) const;

 private:
  struct Plane {
    Vec3 normal;  // unit length, pointing inwards
    float offset = 0;
  };
  std::array<Plane, 6> planes_;
};

// The sphere around a mesh's local bounds, as the model matrix places it.
struct Sphere {
  Vec3 centre;
  float radius = 0;
};
Sphere placedSphere(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax);

}  // namespace engine
