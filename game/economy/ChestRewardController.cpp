#include "game/economy/ChestRewardController.h"

#include "engine/ui/rect_transform.h"

namespace game {

void ChestRewardController::reflect(engine::Reflect<ChestRewardController>& r) {
  r.oneOfAKind();
  r.FIZZ_FIELD(ChestRewardController::cornerRight);
  r.op("closePanel", &ChestRewardController::closePanel);
}

void ChestRewardController::closePanel() { object().setActive(false); }

}  // namespace game
