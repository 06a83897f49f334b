/*
 * Turns backend events into screen size and pointer state, and passes the pointer to the world's
 * input before the world advances, so a step sees the latest position; drawing comes last.
 */
#include "engine/render/device/runtime.h"

namespace engine {

void Runtime::init(const Setup& setup) {
  if (setup) setup(world_);
  renderer_.init(world_.log());
}

void Runtime::frame(double realDt) {
  world_.input().setPointer({held_, pointer_});
  world_.frame(realDt);
  renderer_.draw(drawList_, width_, height_);
}

void Runtime::event(const AppEvent& e) {
  switch (e.kind) {
    case AppEvent::Kind::Resize:
      // A zero or negative size, as a minimised window may report, becomes 1, so neither dimension
      // is ever zero.
      width_ = e.width > 0 ? e.width : 1;
      height_ = e.height > 0 ? e.height : 1;
      world_.input().setScreenSize({float(width_), float(height_)});
      break;
    case AppEvent::Kind::PointerDown:
      held_ = true;
      // Flips y to count up from the bottom: at height 720, an event at y 700 becomes 20.
      pointer_ = {e.position.x, float(height_) - e.position.y};
      break;
    case AppEvent::Kind::PointerMove:
      pointer_ = {e.position.x, float(height_) - e.position.y};
      break;
    case AppEvent::Kind::PointerUp:
      held_ = false;
      break;
    case AppEvent::Kind::Hidden:
    case AppEvent::Kind::Shown:
      break;
  }
}

void Runtime::shutdown() { renderer_.shutdown(); }

}  // namespace engine
