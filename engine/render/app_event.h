#pragma once
#include "engine/core/math.h"

namespace engine {

// What a backend tells the runtime between frames. Positions are in drawing
// buffer pixels with the origin at the top left, as windows and pages report
// them (scaled by the pixel ratio).
struct AppEvent {
  enum class Kind {
    Resize,       // width, height
    PointerDown,  // the mouse
    PointerMove,
    PointerUp,
    TouchBegan,  // touchId, position
    TouchMoved,
    TouchEnded,
    TouchCanceled,
    Hidden,  // the window or page is out of sight: time and sound stop
    Shown,
    ContextLost,     // the GL context and its objects are gone
    ContextRestored  // a fresh context is current again
  };
  Kind kind = Kind::Resize;
  Vec2 position;
  int touchId = 0;
  int width = 0;
  int height = 0;
};

}  // namespace engine
