#pragma once
#include <map>
#include <string>

#include "engine/core/world.h"

namespace app {

// What the desktop and web entries do to start the game in a world whose
// prefs and services are already set: register the kinds the scenes use,
// read the scene table and load its first scene. Problems go to the log.
void startGame(engine::World& world);

// Where to press each control that a press would reach now (screen pixels,
// bottom-left origin), named by the first operation it runs.
std::map<std::string, engine::Vec2> controlPoints(engine::World& world);

}  // namespace app
