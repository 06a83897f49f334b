#pragma once
#include "engine/core/math.h"

namespace engine {

// What a backend tells the runtime between frames. Positions are in window
// pixels with the origin at the top left, as windows and browsers report them.
struct AppEvent {
  enum class Kind { Resize, PointerDown, PointerMove, PointerUp, Hidden, Shown };
  Kind kind = Kind::Resize;
  Vec2 position;      // pointer events
  int width = 0;      // Resize: drawable size in pixels
  int height = 0;
};

}  // namespace engine
