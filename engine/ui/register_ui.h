#pragma once

namespace engine {

// Adds the interface component kinds to the registry, so scenes can use them.
void registerUiComponents();

}  // namespace engine
