#pragma once
#include <map>
#include <string>

#include "engine/core/world.h"

namespace app {

// Where to press each control that a press would reach now (screen pixels,
// bottom-left origin), named by the first operation it runs.
std::map<std::string, engine::Vec2> controlPoints(engine::World& world);

}  // namespace app
