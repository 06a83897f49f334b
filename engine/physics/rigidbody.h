#pragma once
// A body that the physics world moves: its object and the colliders on it and
// under it move together. Dynamic bodies respond to gravity, forces and
// contacts; kinematic ones follow their transform and push dynamic bodies.
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/physics/geometry.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
  FIZZ_COMPONENT(Rigidbody)
  static void reflect(Reflect<Rigidbody>& r);

  // Fields set by the scene; switchable at run time.
  float mass = 1;
  bool useGravity = true;
  bool isKinematic = false;
  // Frozen axes are held exactly: the physics never changes the position along a
  // frozen world axis, nor turns the body about a frozen world axis.
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

  Vec3 velocity() const { return velocity_; }
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const { return angularVelocity_; }  // radians per second, world axes
  void setAngularVelocity(Vec3 w);
  // A continuous force: it acts over the next physics step, changing the velocity by
  // force * step / mass. Forces added before one step add up.
  void addForce(Vec3 force);
  // A body that has rested for a while sleeps until something touches, moves or pushes it.
  bool isSleeping() const { return asleep_; }
  void wakeUp();

  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class PhysicsWorld;
  struct Settings {  // the fields as last seen by the physics, to notice changes
    float mass;
    bool useGravity, isKinematic;
    bool freeze[6];
    bool operator==(const Settings&) const = default;
  };
  Settings settings() const;
  Vec3 freePosition() const;  // 1 per free world axis, 0 per frozen one
  Vec3 freeRotation() const;

  Vec3 velocity_, angularVelocity_, force_;
  physics::Placement pose_;     // the body's placement as the physics holds it (exact on frozen axes)
  physics::Placement written_;  // the object's placement as last left by the physics
  physics::Mat3 rotation_;      // pose_'s rotation as a matrix, made once a step for every use in it
  Settings seen_{};
  Vec3 localCenter_;  // centre of mass in the body's frame
  float invMass_ = 1;
  physics::Mat3 invInertiaLocal_;
  bool massDirty_ = true;
  bool asleep_ = false;
  float restTime_ = 0;
  bool registered_ = false;
  bool kinematicMoving_ = false;  // kinematic, moved by its transform: sweeps to the target this step
  bool teleported_ = false;       // placed by the game this step beyond any sweep
  physics::Placement kinematicTarget_;
  int solverIndex_ = 0;
  size_t slot_ = 0;  // place in the world's list of bodies
};

}  // namespace engine
