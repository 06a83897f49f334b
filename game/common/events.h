#pragma once
#include <string>

namespace engine {
class World;
}

namespace game {

// Logs an analytics event with its one parameter at the value 1, when the
// world has an analytics service.
void logEvent(engine::World& world, const std::string& name, const std::string& parameter);

}  // namespace game
