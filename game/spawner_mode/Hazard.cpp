/*
 * Answers the player's fall with a scene restart or one more counted death.
 */
#include "game/spawner_mode/Hazard.h"

#include "engine/core/world.h"
#include "game/common/tags.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void Hazard::onTriggerEntered(const engine::Collision& c) {
  if (c.otherTag != tags::Player) return;
  engine::Prefs& p = world().prefs();
  // While gamesPlayed is 0, the active scene loads again and Deads stays unchanged.
  if (p.getInt(keys::gamesPlayed) == 0) world().loadScene(world().activeScene());
  else p.setInt(keys::Deads, p.getInt(keys::Deads) + 1);
}

}  // namespace game::spawner
