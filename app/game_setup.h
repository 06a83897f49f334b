#pragma once
// What every entry point does before a scene loads.
#include "engine/scene/scene_table.h"

namespace app {

// Registers every component kind and asset type the scenes may name: the
// engine's and the game's. Safe to call more than once.
void registerComponents();

// The scene folder of this build ("assets/scenes").
engine::SceneFolder sceneFolder();

}  // namespace app
