/*
 * Adds AddNumber to the platform stock in the preferences when the player touches the pickup, then
 * switches the object off.
 */
#include "game/spawner_mode/AddPlatforms.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/common/tags.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void AddPlatforms::reflect(engine::Reflect<AddPlatforms>& r) {
  r.FIZZ_FIELD(AddPlatforms::AddNumber).FIZZ_FIELD(AddPlatforms::PlatformsNumber).FIZZ_FIELD(AddPlatforms::Check);
}

void AddPlatforms::onCollisionBegin(const engine::Collision& c) {
  if (c.otherTag != tags::Player || Check) return;
  engine::Prefs& p = world().prefs();
  // With 47 in stock and 6 to add, the result is 50, not 53.
  PlatformsNumber = std::min(p.getInt(keys::PlatformsNumber) + AddNumber, kMaxStock);
  p.setInt(keys::PlatformsNumber, PlatformsNumber);
  world().log().write("Add 6 Platforms");
  Check = true;
  object().setActive(false);
}

}  // namespace game::spawner
