#pragma once
// A capsule collider: a segment along one axis of its object, rounded by a
// radius. The height is end to end, caps included.
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  FIZZ_COMPONENT(CapsuleCollider)
  static void reflect(Reflect<CapsuleCollider>& r);

  enum class Direction { X, Y, Z };
  float radius() const { return radius_; }
  void setRadius(float r) {
    radius_ = r;
    edited();
  }
  float height() const { return height_; }
  void setHeight(float h) {
    height_ = h;
    edited();
  }
  Direction direction() const { return direction_; }
  void setDirection(Direction d) {
    direction_ = d;
    edited();
  }

 protected:
  physics::WorldShape shapeAt(const physics::Placement& object) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  Direction direction_ = Direction::Y;
};

}  // namespace engine
