#pragma once

namespace engine {

// Adds the physics component kinds (Rigidbody, BoxCollider, SphereCollider,
// CapsuleCollider) to the registry, so scenes can name them.
void registerPhysicsComponents();

}  // namespace engine
