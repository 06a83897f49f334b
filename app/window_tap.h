#pragma once
#include "engine/core/input.h"
#include "engine/core/math.h"

namespace app {

// A bot's tap on a control, as a person taps: the press at one place on one
// frame, the release at the same place on the next, then a pause before the
// next tap (a person takes a moment at each panel).
class WindowTap {
 public:
  // Releases a tap pressed on the frame before; true when it did, and the
  // frame is then spent.
  bool release(engine::Input& in);
  void press(engine::Input& in, engine::Vec2 at);
  // Adds a frame's seconds to the time since the last release; true once it
  // has come to at least `seconds`.
  bool settled(float dt, float seconds) { return (waited_ += dt) >= seconds; }
  engine::Vec2 at() const { return at_; }

 private:
  bool pressing_ = false;
  float waited_ = 0;
  engine::Vec2 at_;
};

}  // namespace app
