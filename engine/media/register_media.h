#pragma once

namespace engine {

// Adds the media component kinds to the registry, so scenes can use them.
void registerMediaComponents();

}  // namespace engine
