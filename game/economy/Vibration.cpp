#include "game/economy/Vibration.h"

#include <algorithm>
#include <limits>

#include "engine/core/world.h"
#include "engine/services/vibrator.h"

namespace game {

bool Vibration::doVibration = true;

void Vibration::Vibrate(engine::World& world, int64_t milliseconds) {
  if (!doVibration) return;
  engine::Vibrator* vibrator = world.services().get<engine::Vibrator>();
  if (!vibrator) return;
  // The service takes an int; a duration beyond its range is held at the ends.
  const int64_t held =
      std::clamp<int64_t>(milliseconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  vibrator->vibrate(static_cast<int>(held));
}

void Vibration::InstantVibrate(engine::World& world, int32_t Time) {
  if (doVibration) Vibrate(world, static_cast<int64_t>(Time));
}

}  // namespace game
