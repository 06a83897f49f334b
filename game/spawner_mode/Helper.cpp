/*
 * Stops the runner and building on the player's first entry, then counts physics steps until
 * building is allowed again, all through shared preferences.
 */
#include "game/spawner_mode/Helper.h"

#include "engine/core/world.h"
#include "game/common/tags.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void Helper::reflect(engine::Reflect<Helper>& r) {
  r.FIZZ_FIELD(Helper::check).FIZZ_FIELD(Helper::time).FIZZ_FIELD(Helper::timeMax);
}

void Helper::onTriggerEntered(const engine::Collision& c) {
  if (c.otherTag != tags::Player || check) return;
  engine::Prefs& p = world().prefs();
  p.setInt(keys::IsStart, 0);
  p.setInt(keys::Helper, 1);
  check = true;
  p.setInt(keys::SpawnOn, 0);
}

void Helper::onPhysicsStep() {
  if (!check) return;
  ++time;
  // With timeMax at 50, the 51st step is the first to allow building.
  if (time > timeMax) world().prefs().setInt(keys::SpawnOn, 1);
}

}  // namespace game::spawner
