/*
 * Turns an upgrade's saved level count into a bonus, read afresh on each call.
 */
#include "game/economy/PowerUpEffect.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/economy/PowerUpButton.h"

namespace game {

void PowerUpEffect::reflect(engine::Reflect<PowerUpEffect>& r) {
  r.FIZZ_FIELD(PowerUpEffect::KeyWordSkill).FIZZ_FIELD(PowerUpEffect::perLevel);
}

float PowerUpEffect::amount() const {
  // A saved 9 counts as 6 and a saved -2 as 0, keeping the result within six levels.
  const int levels = std::clamp(world().prefs().getInt(KeyWordSkill), 0, PowerUpButton::kMaxPurchases);
  return static_cast<float>(levels) * perLevel;
}

}  // namespace game
