#pragma once
// The level-reward diamond: bursts out around the level controller's centre
// and flies to a target set in its template.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class LevelGenerator;

class GoToPointAutomaticCustom : public engine::Component {
  FIZZ_COMPONENT(GoToPointAutomaticCustom)
  static void reflect(engine::Reflect<GoToPointAutomaticCustom>& r);

  engine::Ref<engine::SceneObject> objToGo;           // the flight target
  engine::Ref<game::LevelGenerator> levelController;  // set right after cloning; its centre is the scatter point

  void move();  // starts scaleAnimation
};

}  // namespace game
