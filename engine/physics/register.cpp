/*
 * Registers the four physics component types with the one shared Registry, so this has to run
 * before a scene that names them is loaded.
 */
#include "engine/physics/register.h"

#include "engine/core/reflect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

void registerPhysicsComponents() {
  auto& registry = Registry::instance();
  registry.add<Rigidbody>();
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
}

}  // namespace engine
