/*
 * Splits a tap into two pointer states, with release reusing the place that press stored in at_.
 */
#include "app/window_tap.h"

namespace app {

bool WindowTap::release(engine::Input& in) {
  if (!pressing_) return false;
  in.setPointer({false, at_});
  pressing_ = false;
  waited_ = 0;
  return true;
}

void WindowTap::press(engine::Input& in, engine::Vec2 at) {
  at_ = at;
  in.setPointer({true, at_});
  pressing_ = true;
}

}  // namespace app
