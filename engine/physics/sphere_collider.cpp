/*
 * Places the sphere in the world: its centre is scaled per axis, rotated and then moved with the
 * object.
 */
#include "engine/physics/sphere_collider.h"

namespace engine {

void SphereCollider::reflect(Reflect<SphereCollider>& r) {
  reflectCommon(r);
  r.FIZZ_FIELD(SphereCollider::radius_);
}

physics::WorldShape SphereCollider::shapeAt(const physics::Placement& o) const {
  physics::WorldShape s;
  s.kind = physics::ShapeKind::Sphere;
  s.center = o.position + o.rotation * engine::scale(o.scale, center_);
  // Radius 0.5 under scale (1, -3, 2) gives 1.5.
  s.radius = std::fabs(radius_) * std::max({std::fabs(o.scale.x), std::fabs(o.scale.y), std::fabs(o.scale.z)});
  return s;
}

}  // namespace engine
