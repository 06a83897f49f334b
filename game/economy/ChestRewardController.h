#pragma once
// The chest room on its panel. So far it only opens and closes, and tells the
// room's flying diamonds where to go; keys, chests and prizes come with the room.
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

  void closePanel();  // the decline control: the room's panel closes
};

}  // namespace game
