/*
 * Enters a collider in the physics world while it is enabled, and tells whether its object moved
 * by comparing local transforms with chain_, a snapshot running from the object up to its root.
 */
#include "engine/physics/collider.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Collider::onEnabled() { world().system<PhysicsWorld>().add(*this); }

void Collider::onDisabled() {
  if (PhysicsWorld* physics = world().findSystem<PhysicsWorld>()) physics->remove(*this);
}

void Collider::edited() {
  edited_ = true;
  // Outside the world the flag alone is kept; a listed collider is looked at every step anyway.
  if (id_ != 0 && !listed_) world().system<PhysicsWorld>().unsettle(*this);
}

namespace {
bool same(const SceneObject& o, Vec3 position, Quat rotation, Vec3 scale) {
  return position == o.localPosition() && rotation == o.localRotation() && scale == o.localScale();
}
}  // namespace

bool Collider::selfMoved() const {
  if (chain_.empty()) return true;
  const SceneObject& o = object();
  if (!same(o, chain_[0].position, chain_[0].rotation, chain_[0].scale)) return true;
  const SceneObject* parent = o.parent();
  // Compares the parent by identity, so reparenting counts even when no local transform changed.
  return parent ? chain_.size() < 2 || chain_[1].object != parent : chain_.size() != 1;
}

bool Collider::ancestorsMoved() const {
  size_t i = 1;
  for (const SceneObject* o = object().parent(); o; o = o->parent(), ++i) {
    if (i >= chain_.size()) return true;
    const Link& l = chain_[i];
    if (l.object != o || !same(*o, l.position, l.rotation, l.scale)) return true;
  }
  // Links left over mean the hierarchy above became shorter.
  return i != chain_.size();
}

void Collider::captureTransform() {
  chain_.clear();
  for (const SceneObject* o = &object(); o; o = o->parent())
    chain_.push_back({o, o->localPosition(), o->localRotation(), o->localScale()});
}

}  // namespace engine
