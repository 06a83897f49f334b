#pragma once
#include <vector>

#include "engine/render/runtime.h"
#include "platform/glfw/glfw_window.h"

namespace platform {

// CPU time of each frame (engine frame plus draw submission, without the
// swap), for the figures printed at exit.
struct FrameTimes {
  std::vector<double> ms;
  double firstFrameMs = 0;  // from the loop's start to the end of the first swap
  double median() const;
  double percentile(double p) const;
};

// Drives the runtime in the window until it closes or maxFrames frames have
// run (maxFrames < 0: no limit).
FrameTimes runDesktopLoop(GlfwWindow& window, engine::Runtime& runtime, int maxFrames);

}  // namespace platform
