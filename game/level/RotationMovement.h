#pragma once
// A piece that spins about its own z axis, by degrees per second.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class RotationMovement : public engine::Component {
  FIZZ_COMPONENT(RotationMovement)
  static void reflect(engine::Reflect<RotationMovement>& r);

  float speed = 0;  // degrees per second about the own z axis

  void onFrame() override;
};

}  // namespace game
