#pragma once
// The shared part of the box, sphere and capsule colliders. A collider moves
// with the nearest Rigidbody on its object or above it; without one it is
// static, and follows its object when the object is moved or tweened.
// Switching the component off (or its object inactive) removes it from the
// world, which ends its contacts.
//
// Change the shape through the setters while the collider is in the world; a
// value written straight into a field (as the scene loader does) is read when
// the collider is next switched on.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/physics/geometry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  float friction = 0.6f;  // a contact uses the mean of its two colliders' values

  Vec3 center() const { return center_; }  // in the object's frame, before its scale
  void setCenter(Vec3 c) {
    center_ = c;
    edited();
  }
  bool isTrigger() const { return trigger_; }  // reports entry, takes no part in the solver
  void setTrigger(bool on) {
    trigger_ = on;
    edited();
  }
  Rigidbody* attachedRigidbody() const { return body_; }  // null when static or not in a world

  void onEnabled() override;
  void onDisabled() override;

 protected:
  template <class T>
  static void reflectCommon(Reflect<T>& r) {
    r.template field<&Collider::center_>("center")
        .template field<&Collider::trigger_>("isTrigger")
        .template field<&Collider::friction>("friction");
  }
  // The shape for an object at this placement.
  virtual physics::WorldShape shapeAt(const physics::Placement& object) const = 0;
  void edited();  // the shape or the kind changed: the world looks at it again at the next step

  Vec3 center_;
  bool trigger_ = false;

 private:
  friend class PhysicsWorld;
  // The object's transform chain as last seen, so that an unmoved static collider costs a few compares.
  struct Link {
    const SceneObject* object;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  bool selfMoved() const;       // the object's own transform, or its parent, changed
  bool ancestorsMoved() const;  // something above the object moved
  void captureTransform();

  uint32_t id_ = 0;  // registration number, 0 when not in a world
  size_t slot_ = 0;  // place in the world's list of colliders
  Rigidbody* body_ = nullptr;
  std::vector<Link> chain_;
  bool edited_ = true;
  bool wasTrigger_ = false;    // the kind its contacts were made as
  physics::WorldShape local_;  // body colliders: the shape in the body's frame
  physics::WorldShape shape_;  // this step's shape in the world
  bool placed_ = false;        // shape computed at least once since it joined the world or changed body
  bool moving_ = false;        // static and seen to move: kept out of the static tree from then on
  bool moved_ = false;         // static and moved in this step
  bool touched_ = false;       // its object, or one above, moved since the last step
  bool reshaped_ = false;      // its shape relative to its body (or the world) changed in this step
  bool inTree_ = false;
  bool listed_ = false;  // in the world's list of colliders looked at every step (all but settled statics)
  size_t listedAt_ = 0;  // its place in that list
  float speed_ = 0;      // this step: how fast its surface may move, for the speculative margin
};

}  // namespace engine
