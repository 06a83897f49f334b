/*
 * Lists a capsule's fields for reflection and turns them, with an object's placement, into the
 * world-space segment and radius the physics works on.
 */
#include "engine/physics/capsule_collider.h"

namespace engine {

void CapsuleCollider::reflect(Reflect<CapsuleCollider>& r) {
  reflectCommon(r);
  r.FIZZ_FIELD(CapsuleCollider::radius_)
      .FIZZ_FIELD(CapsuleCollider::height_)
      .FIZZ_FIELD(CapsuleCollider::direction_, {"X", "Y", "Z"});
}

physics::WorldShape CapsuleCollider::shapeAt(const physics::Placement& o) const {
  const int axis = static_cast<int>(direction_);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, std::fabs(o.scale[i]));
  physics::WorldShape s;
  s.kind = physics::ShapeKind::Capsule;
  s.center = o.position + o.rotation * engine::scale(o.scale, center_);
  // With direction Y and scale (2, 3, -4), across is 4, so radius 0.5 becomes 2, and height 2
  // leaves half at 3 - 2 = 1.
  s.radius = std::fabs(radius_) * across;
  // A height shorter than the diameter leaves a sphere.
  const float half = std::max(std::fabs(height_ * o.scale[axis]) * 0.5f - s.radius, 0.0f);
  Vec3 dir;
  dir[axis] = 1;
  const Vec3 offset = o.rotation * dir * half;
  s.p0 = s.center - offset;
  s.p1 = s.center + offset;
  return s;
}

}  // namespace engine
