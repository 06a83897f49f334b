#include "game/runner/CameraFollow.h"

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/runner/Player.h"

namespace game {

void CameraFollow::reflect(engine::Reflect<CameraFollow>& r) {
  r.field("objectToFollow", &CameraFollow::objectToFollow)
      .field("onAir", &CameraFollow::onAir)
      .field("isPlaying", &CameraFollow::isPlaying)
      .field("speed", &CameraFollow::speed)
      .field("moveTime", &CameraFollow::moveTime)
      .field("onAirSpeed", &CameraFollow::onAirSpeed)
      .field("animationSpeed", &CameraFollow::animationSpeed)
      .field("offestZ", &CameraFollow::offestZ)
      .field("offestY", &CameraFollow::offestY)
      .field("offestX", &CameraFollow::offestX)
      .field("offestZ2", &CameraFollow::offestZ2)
      .field("offestY2", &CameraFollow::offestY2)
      .field("offestX2", &CameraFollow::offestX2)
      .field("interpolation", &CameraFollow::interpolation)
      .field("startPos", &CameraFollow::startPos)
      .field("rotation", &CameraFollow::rotation);
  r.op("setCamPosition", &CameraFollow::setCamPosition).op("SetCamFast", &CameraFollow::SetCamFast);
}

void CameraFollow::onCreated() {
  startPos = object().position();
  const Player* player = world().findFirst<Player>();
  objectToFollow = player ? &player->object() : nullptr;
}

void CameraFollow::onPhysicsStep() {
  if (!isPlaying || !objectToFollow) return;
  interpolation = (onAir ? onAirSpeed : speed) * world().time().deltaTime;
  const engine::Vec3 target = objectToFollow->position();
  const engine::Vec3 here = object().position();
  object().setPosition({target.x + offestX, engine::lerp(here.y, target.y + offestY, engine::clamp01(interpolation)),
                        target.z + offestZ});
}

void CameraFollow::setCamPosition() {
  if (!objectToFollow) return;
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
