/*
 * Switches building off in the shared preferences when the player enters; nothing here switches it
 * on again.
 */
#include "game/spawner_mode/FinishDontSpawn.h"

#include "engine/core/world.h"
#include "game/common/tags.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void FinishDontSpawn::onTriggerEntered(const engine::Collision& c) {
  if (c.otherTag == tags::Player) world().prefs().setInt(keys::SpawnOn, 0);
}

}  // namespace game::spawner
