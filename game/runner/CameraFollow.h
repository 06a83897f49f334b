#pragma once
// The camera rig: keeps the game camera at a fixed offset from the runner,
// following its x and z exactly and its height with a lag.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class CameraFollow : public engine::Component {
  FIZZ_COMPONENT(CameraFollow)
  static void reflect(engine::Reflect<CameraFollow>& r);

  engine::Ref<engine::SceneObject> objectToFollow;  // the runner, found at creation
  bool onAir = false;                               // chooses onAirSpeed; written by the runner
  bool isPlaying = true;                            // following on or off
  float speed = 2;                                  // height-following rate on the ground, per second
  float moveTime = 0;                               // seconds of the close-up move
  float onAirSpeed = 2;                             // height-following rate in the air, per second
  float animationSpeed = 2;
  // "offest" (offset) is how the scene files spell these fields.
  float offestZ = 0, offestY = 0, offestX = 0;     // following offset, world axes
  float offestZ2 = 0, offestY2 = 0, offestX2 = 0;  // close-up offset, world axes
  float interpolation = 0;                         // height fraction closed this step
  engine::Vec3 startPos;
  engine::Vec3 rotation;

  void setCamPosition();  // glides to the close-up offset over moveTime
  void SetCamFast();      // jumps to the following position at once

  void onCreated() override;
  void onPhysicsStep() override;
};

}  // namespace game
