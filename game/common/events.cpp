/*
 * Looks up the analytics service on every call; without one, the event is dropped silently.
 */
#include "game/common/events.h"

#include "engine/core/world.h"
#include "engine/services/analytics.h"

namespace game {

void logEvent(engine::World& world, const std::string& name, const std::string& parameter) {
  if (engine::Analytics* analytics = world.services().get<engine::Analytics>()) analytics->logEvent(name, parameter, 1);
}

}  // namespace game
