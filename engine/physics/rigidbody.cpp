/*
 * Holds the game's side of a physics body: setters store velocities and forces, and the physics
 * world, a friend, works on those fields directly. Enabling the component adds it to that world
 * and disabling removes it. The setters wake the body, since a change to a sleeping one would
 * otherwise go unnoticed.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Rigidbody::reflect(Reflect<Rigidbody>& r) {
  r.FIZZ_FIELD(Rigidbody::mass)
      .FIZZ_FIELD(Rigidbody::useGravity)
      .FIZZ_FIELD(Rigidbody::isKinematic)
      .FIZZ_FIELD(Rigidbody::freezePositionX)
      .FIZZ_FIELD(Rigidbody::freezePositionY)
      .FIZZ_FIELD(Rigidbody::freezePositionZ)
      .FIZZ_FIELD(Rigidbody::freezeRotationX)
      .FIZZ_FIELD(Rigidbody::freezeRotationY)
      .FIZZ_FIELD(Rigidbody::freezeRotationZ);
}

void Rigidbody::setVelocity(Vec3 v) {
  velocity_ = v;
  wakeUp();
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  wakeUp();
}

void Rigidbody::addForce(Vec3 force) {
  force_ += force;
  wakeUp();
}

void Rigidbody::wakeUp() {
  asleep_ = false;
  // Rest has to build up from zero again, or the body could fall back asleep at once.
  restTime_ = 0;
}

void Rigidbody::onEnabled() { world().system<PhysicsWorld>().add(*this); }

void Rigidbody::onDisabled() {
  // At teardown the physics world may already be gone, hence the lookup that can come back null.
  if (PhysicsWorld* physics = world().findSystem<PhysicsWorld>()) physics->remove(*this);
}

Rigidbody::Settings Rigidbody::settings() const {
  return {mass,
          useGravity,
          isKinematic,
          {freezePositionX, freezePositionY, freezePositionZ, freezeRotationX, freezeRotationY, freezeRotationZ}};
}

Vec3 Rigidbody::freePosition() const {
  return {freezePositionX ? 0.0f : 1.0f, freezePositionY ? 0.0f : 1.0f, freezePositionZ ? 0.0f : 1.0f};
}

Vec3 Rigidbody::freeRotation() const {
  return {freezeRotationX ? 0.0f : 1.0f, freezeRotationY ? 0.0f : 1.0f, freezeRotationZ ? 0.0f : 1.0f};
}

}  // namespace engine
