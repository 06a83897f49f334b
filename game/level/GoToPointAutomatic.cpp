/*
 * Turns the component's own position and the chest controller found in onCreated into a flight
 * plan, which move hands to flyDiamond to run as a sequence.
 */
#include "game/level/GoToPointAutomatic.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/ChestRewardController.h"
#include "game/level/DiamondFlight.h"

namespace game {

void GoToPointAutomatic::reflect(engine::Reflect<GoToPointAutomatic>& r) {
  r.FIZZ_FIELD(GoToPointAutomatic::chestController);
  r.op("move", &GoToPointAutomatic::move);
}

void GoToPointAutomatic::onCreated() { chestController = world().findFirst<ChestRewardController>(); }

void GoToPointAutomatic::move() {
  DiamondFlight plan;
  plan.growth = 1;
  plan.scatterCentre = object().localPosition();
  plan.shrinkOnFlight = false;  // it keeps its grown size
  // With no controller or no corner, plan.target stays as DiamondFlight initialises it.
  if (chestController && chestController->cornerRight) plan.target = &chestController->cornerRight->object();
  plan.finalWait = 0.5;
  startSequence("scaleAnimation", flyDiamond(*this, plan));
}

}  // namespace game
