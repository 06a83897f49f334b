#pragma once
// The chest room on its panel. Only what the room's flying diamonds read is
// here so far; the room's keys, chests and prizes come with the room itself.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class RectTransform;
}

namespace game {

class ChestRewardController : public engine::Component {
  FIZZ_COMPONENT(ChestRewardController)
  static void reflect(engine::Reflect<ChestRewardController>& r);

  engine::Ref<engine::RectTransform> cornerRight;  // where the room's diamonds fly to (the wallet's corner)
};

}  // namespace game
