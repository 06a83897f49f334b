/*
 * Builds each frame's turn as one angle about forward, rate times frame duration, so the spin
 * keeps its pace at any frame rate.
 */
#include "game/level/RotationMovement.h"

#include "engine/core/world.h"

namespace game {

void RotationMovement::reflect(engine::Reflect<RotationMovement>& r) { r.FIZZ_FIELD(RotationMovement::speed); }

void RotationMovement::onFrame() {
  const float turn = speed * world().time().deltaTime;
  object().setLocalRotation(object().localRotation() * engine::Quat::axisAngle(engine::Vec3::forward(), turn));
}

}  // namespace game
