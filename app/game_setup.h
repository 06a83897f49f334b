#pragma once
// What every entry point does before and while a scene loads.
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_table.h"

namespace app {

// Registers every component kind and asset type the scenes may name: the
// engine's and the game's. Safe to call more than once.
void registerComponents();

// The scene folder of this build ("assets/scenes").
engine::SceneFolder sceneFolder();

// What the window, the page and the headless run do to start the game: read
// the scene table and load its first scene. Problems go to the log.
void startGame(engine::World& world);
// The same, starting at the scene of the table with this name.
void startGameAt(engine::World& world, const std::string& firstScene);

// The name of the bridge-building mode's start-up scene in the scene table.
inline constexpr const char* kSpawnerModeScene = "spawner_start";

// What the tools do: load the named scene, by its build index when the table
// lists it, else from its file. The errors of this load go to stderr (false);
// later loads, by the game, write theirs to the log.
bool loadNamedScene(engine::World& world, const std::string& name);

}  // namespace app
