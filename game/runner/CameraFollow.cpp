/*
 * Moves the camera rig after the runner in the physics step, and offers two ways to place it
 * outright: SetCamFast for the following position and setCamPosition for the close-up. All of them
 * do nothing without objectToFollow, which is looked up once at creation. Player switches onAir
 * and isPlaying from outside.
 */
#include "game/runner/CameraFollow.h"

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/runner/Player.h"

namespace game {

void CameraFollow::reflect(engine::Reflect<CameraFollow>& r) {
  r.oneOfAKind();
  r.FIZZ_FIELD(CameraFollow::objectToFollow)
      .FIZZ_FIELD(CameraFollow::onAir)
      .FIZZ_FIELD(CameraFollow::isPlaying)
      .FIZZ_FIELD(CameraFollow::speed)
      .FIZZ_FIELD(CameraFollow::moveTime)
      .FIZZ_FIELD(CameraFollow::onAirSpeed)
      .FIZZ_FIELD(CameraFollow::animationSpeed)
      .FIZZ_FIELD(CameraFollow::offestZ)
      .FIZZ_FIELD(CameraFollow::offestY)
      .FIZZ_FIELD(CameraFollow::offestX)
      .FIZZ_FIELD(CameraFollow::offestZ2)
      .FIZZ_FIELD(CameraFollow::offestY2)
      .FIZZ_FIELD(CameraFollow::offestX2)
      .FIZZ_FIELD(CameraFollow::interpolation)
      .FIZZ_FIELD(CameraFollow::startPos)
      .FIZZ_FIELD(CameraFollow::rotation);
  r.op("setCamPosition", &CameraFollow::setCamPosition).op("SetCamFast", &CameraFollow::SetCamFast);
}

void CameraFollow::onCreated() {
  startPos = object().position();
  const Player* player = world().findFirst<Player>();
  // A world without a runner leaves the reference null, and the rig then stays where it is.
  objectToFollow = player ? &player->object() : nullptr;
}

void CameraFollow::onPhysicsStep() {
  if (!isPlaying || !objectToFollow) return;
  // With speed 2 and a step of 0.02 seconds this is 0.04: four hundredths of the remaining height
  // gap close in the step.
  interpolation = (onAir ? onAirSpeed : speed) * world().time().deltaTime;
  const engine::Vec3 target = objectToFollow->position();
  const engine::Vec3 here = object().position();
  // The clamp keeps a long step from carrying the camera past the target height.
  object().setPosition({target.x + offestX, engine::lerp(here.y, target.y + offestY, engine::clamp01(interpolation)),
                        target.z + offestZ});
}

void CameraFollow::setCamPosition() {
  if (!objectToFollow) return;
  // The target is read once, so the glide does not follow a moving runner. Following must be off
  // first, as Player::winAnimation arranges, or onPhysicsStep would overwrite the tween's
  // positions.
  const engine::Vec3 target = objectToFollow->position();
  world()
      .system<engine::Tweens>()
      .move(object(), {target.x + offestX2, target.y + offestY2, target.z + offestZ2}, moveTime)
      .setEase(engine::Ease::Linear);
}

void CameraFollow::SetCamFast() {
  if (!objectToFollow) return;
  const engine::Vec3 target = objectToFollow->position();
  object().setPosition({target.x + offestX, target.y + offestY, target.z + offestZ});
}

}  // namespace game
