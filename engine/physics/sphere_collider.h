#pragma once
// A sphere collider; its radius scales with the largest axis of its object's scale.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  FIZZ_COMPONENT(SphereCollider)
  static void reflect(Reflect<SphereCollider>& r);

  float radius() const { return radius_; }
  void setRadius(float r) {
    radius_ = r;
    edited();
  }

 protected:
  physics::WorldShape shapeAt(const physics::Placement& object) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
