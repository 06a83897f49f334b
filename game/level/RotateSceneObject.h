#pragma once
// A piece that spins about its own x, y and z axes at once, by degrees per second.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class RotateSceneObject : public engine::Component {
  FIZZ_COMPONENT(RotateSceneObject)
  static void reflect(engine::Reflect<RotateSceneObject>& r);

  engine::Vec3 speed;  // degrees per second about the own x, y and z axes

  void onFrame() override;
};

}  // namespace game
