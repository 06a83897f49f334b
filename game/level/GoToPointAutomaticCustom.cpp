/*
 * Builds a flight plan with a random growth around a centre and towards a target that others
 * supply, so levelController and objToGo must be set before move is called.
 */
#include "game/level/GoToPointAutomaticCustom.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/level/DiamondFlight.h"
#include "game/level/LevelGenerator.h"

namespace game {

void GoToPointAutomaticCustom::reflect(engine::Reflect<GoToPointAutomaticCustom>& r) {
  r.FIZZ_FIELD(GoToPointAutomaticCustom::objToGo).FIZZ_FIELD(GoToPointAutomaticCustom::levelController);
  r.op("move", &GoToPointAutomaticCustom::move);
}

void GoToPointAutomaticCustom::move() {
  DiamondFlight plan;
  plan.growth = world().random().range(0.8f, 1.6f);
  // Without a centre the diamond scatters around its own position, and the log says so.
  if (levelController && levelController->center) {
    plan.scatterCentre = levelController->center->object().localPosition();
  } else {
    world().log().write(object().path() + ": no level controller centre to scatter around");
    plan.scatterCentre = object().localPosition();
  }
  plan.shrinkOnFlight = true;
  plan.target = objToGo;
  plan.finalWait = 0.1;
  startSequence("scaleAnimation", flyDiamond(*this, plan));
}

}  // namespace game
