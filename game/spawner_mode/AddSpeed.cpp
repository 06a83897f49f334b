/*
 * Passes new pacing values to the rest of the mode through the shared preferences when the player
 * enters.
 */
#include "game/spawner_mode/AddSpeed.h"

#include "engine/core/world.h"
#include "game/common/tags.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void AddSpeed::reflect(engine::Reflect<AddSpeed>& r) { r.FIZZ_FIELD(AddSpeed::add); }

void AddSpeed::onTriggerEntered(const engine::Collision& c) {
  if (c.otherTag != tags::Player) return;
  engine::Prefs& p = world().prefs();
  // These values are set, not added, so a second zone does not raise the speed past 8.
  p.setFloat(keys::Speed, 8.0f);
  p.setFloat(keys::AddPlatNum, add);
  p.setInt(keys::spawnerTime, 2);
}

}  // namespace game::spawner
