#pragma once
#include "engine/core/world.h"

namespace app {

// What the desktop and web entries do to start the game in a world whose
// prefs and services are already set: register the kinds the scenes use,
// read the scene table and load its first scene. Problems go to the log.
void startGame(engine::World& world);

}  // namespace app
