/*
 * Links both ways once: it keeps the runner and stores its own object in the runner's endDetector;
 * without a runner nothing happens.
 */
#include "game/runner/EndDetector.h"

#include "engine/core/world.h"
#include "game/runner/Player.h"

namespace game {

void EndDetector::reflect(engine::Reflect<EndDetector>& r) { r.FIZZ_FIELD(EndDetector::player); }

void EndDetector::onFirstFrame() {
  player = world().findFirst<Player>();
  if (player) player->endDetector = &object();
}

}  // namespace game
