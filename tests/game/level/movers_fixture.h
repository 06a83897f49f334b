#pragma once
// A world that runs at an exact frame time (1/64 s adds up without rounding),
// for the course movers' tests.
#include <functional>

#include "engine/core/world.h"

namespace movers {

constexpr double kDt = 1.0 / 64;

struct Clock {
  engine::World world;
  double start = 0;  // game time of the movers' first frame

  // Runs the first frame, where the movers start.
  void begin() {
    world.frame(kDt);
    start = world.time().time;
  }
  // Runs frames until `seconds` after the first frame.
  void runTo(double seconds) {
    while (world.time().time < start + seconds - 1e-9) world.frame(kDt);
  }
};

}  // namespace movers
