#pragma once
#include <vector>

#include "engine/render/runtime.h"
#include "platform/glfw/glfw_window.h"

namespace platform {

// How long each frame took (engine frame plus draw submission, without the
// swap), for the figures printed at exit: the processor time of the thread
// that ran it, and the time on the clock, which adds what it waited for (a
// software rasteriser's threads, the display server, other processes).
struct FrameTimes {
  std::vector<double> cpuMs, wallMs;
  double firstFrameMs = 0;  // from the loop's start to the end of the first swap
  size_t frames() const { return cpuMs.size(); }
  void append(const FrameTimes& more);
  // The p-th percentile of a list of times (0 for none).
  static double percentile(const std::vector<double>& ms, double p);
};

// Drives the runtime in the window until it closes or maxFrames frames have
// run (maxFrames < 0: no limit).
FrameTimes runDesktopLoop(GlfwWindow& window, engine::Runtime& runtime, int maxFrames);

}  // namespace platform
