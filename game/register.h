#pragma once

namespace game {

// Registers every game component kind with the engine's registry, so scenes
// can name them. Call once at start-up, before a scene loads.
void registerGameComponents();

}  // namespace game
