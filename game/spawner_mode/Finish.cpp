#include "game/spawner_mode/Finish.h"

#include "engine/core/world.h"
#include "game/common/tags.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void Finish::reflect(engine::Reflect<Finish>& r) { r.FIZZ_FIELD(Finish::xScore).FIZZ_FIELD(Finish::levelId); }

void Finish::onFirstFrame() { levelId = world().prefs().getInt(keys::levelId); }

void Finish::onTriggerEntered(const engine::Collision& c) {
  if (c.otherTag != tags::Player) return;
  engine::Prefs& p = world().prefs();
  // Once the menu has moved the level on, this zone has already counted.
  if (levelId != p.getInt(keys::levelId)) return;
  p.setInt(keys::IsStart, 0);
  p.setInt(keys::xScore, xScore);
  p.setInt(keys::LevelComplete, 1);
}

}  // namespace game::spawner
