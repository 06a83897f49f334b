/*
 * Turns a centre and size in the object's frame into a world box for the physics code.
 */
#include "engine/physics/box_collider.h"

namespace engine {

void BoxCollider::reflect(Reflect<BoxCollider>& r) {
  reflectCommon(r);
  r.FIZZ_FIELD(BoxCollider::size_);
}

physics::WorldShape BoxCollider::shapeAt(const physics::Placement& o) const {
  physics::WorldShape s;
  s.kind = physics::ShapeKind::Box;
  // The offset is scaled before it is rotated, since scale acts along the object's own axes.
  s.center = o.position + o.rotation * engine::scale(o.scale, center_);
  s.axes = physics::Mat3::rotation(o.rotation);
  const Vec3 e = engine::scale(o.scale, size_) * 0.5f;
  // A mirroring scale would give negative extents: size 1 at scale -2 makes e -1, stored as 1.
  s.halfExtents = {std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)};
  return s;
}

}  // namespace engine
