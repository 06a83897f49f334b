/*
 * Stores the zone's walking direction in the shared preferences when the player enters.
 */
#include "game/spawner_mode/ChangeDirection.h"

#include "engine/core/world.h"
#include "game/common/tags.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void ChangeDirection::reflect(engine::Reflect<ChangeDirection>& r) { r.FIZZ_FIELD(ChangeDirection::SetDirection); }

void ChangeDirection::onTriggerEntered(const engine::Collision& c) {
  if (c.otherTag != tags::Player) return;
  world().prefs().setInt(keys::Direction, SetDirection);
  // There is no flag for a used turn; switching the object off is what prevents a second entry.
  object().setActive(false);
}

}  // namespace game::spawner
