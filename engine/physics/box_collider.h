#pragma once
// A box collider: any rotation, scaled with its object.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  FIZZ_COMPONENT(BoxCollider)
  static void reflect(Reflect<BoxCollider>& r);

  Vec3 size() const { return size_; }  // full edge lengths in the object's frame, before its scale
  void setSize(Vec3 s) {
    size_ = s;
    edited();
  }

 protected:
  physics::WorldShape shapeAt(const physics::Placement& object) const override;

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace engine
