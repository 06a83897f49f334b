#pragma once
// The chest room's diamond: bursts out around where it was placed and flies
// to the room's wallet corner.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class ChestRewardController;

class GoToPointAutomatic : public engine::Component {
  FIZZ_COMPONENT(GoToPointAutomatic)
  static void reflect(engine::Reflect<GoToPointAutomatic>& r);

  engine::Ref<game::ChestRewardController> chestController;  // found when created; its cornerRight is the target

  void move();  // starts scaleAnimation

  void onCreated() override;
};

}  // namespace game
