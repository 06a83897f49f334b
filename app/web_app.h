#pragma once
#include "app/options.h"
#include "engine/core/world.h"

namespace app {

// Starts the game on the page's canvas; the browser drives its frames.
int runWebApp(const Options& options);

// The world of the game running on the page.
engine::World& webWorld();

}  // namespace app
