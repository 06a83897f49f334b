/*
 * Multiplies the three rates by the frame's duration and applies the turn on the right of the
 * local rotation, which keeps it in the object's own axes.
 */
#include "game/level/RotateSceneObject.h"

#include "engine/core/world.h"

namespace game {

void RotateSceneObject::reflect(engine::Reflect<RotateSceneObject>& r) { r.FIZZ_FIELD(RotateSceneObject::speed); }

void RotateSceneObject::onFrame() {
  const engine::Vec3 turn = speed * world().time().deltaTime;
  object().setLocalRotation(object().localRotation() * engine::Quat::euler(turn));
}

}  // namespace game
