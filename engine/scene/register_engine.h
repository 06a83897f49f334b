#pragma once

namespace engine {

// Registers every engine component kind and asset type, so scenes can name
// them. Call once at start-up, before a scene loads.
void registerEngineComponents();

}  // namespace engine
