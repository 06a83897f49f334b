#include "platform/glfw/desktop_loop.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A long stall (a dragged window, a debugger) must not turn into one huge step.
constexpr double kMaxFrameSeconds = 0.25;

}  // namespace

void FrameTimes::append(const FrameTimes& more) {
  if (cpuMs.empty()) firstFrameMs = more.firstFrameMs;
  cpuMs.insert(cpuMs.end(), more.cpuMs.begin(), more.cpuMs.end());
  wallMs.insert(wallMs.end(), more.wallMs.begin(), more.wallMs.end());
}

double FrameTimes::percentile(const std::vector<double>& ms, double p) {
  if (ms.empty()) return 0;
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const size_t i = std::min(sorted.size() - 1, size_t(p / 100.0 * double(sorted.size() - 1) + 0.5));
  return sorted[i];
}

FrameTimes runDesktopLoop(GlfwWindow& window, engine::Runtime& runtime, int maxFrames) {
  FrameTimes times;
  const double interval = window.refreshInterval();
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
  const auto opened = Clock::now();
  auto last = opened;
  const auto sink = [&](const engine::AppEvent& e) { runtime.event(e); };
  for (int n = 0; (maxFrames < 0 || n < maxFrames) && !window.shouldClose(); ++n) {
    const auto start = Clock::now();
    const double cpuStart = threadCpuMs();
    const double dt = std::min(kMaxFrameSeconds, std::chrono::duration<double>(start - last).count());
    last = start;
    window.poll(sink);
    runtime.frame(n == 0 ? interval : dt);
    times.cpuMs.push_back(threadCpuMs() - cpuStart);
    times.wallMs.push_back(secondsSince(start) * 1000.0);
    const auto swapStart = Clock::now();
    window.swap();
    if (n == 0) times.firstFrameMs = secondsSince(opened) * 1000.0;
    // Vsync paces the loop when the swap waits for the display; where it does
    // not (Xvfb, some compositors) sleep out the rest of the refresh ourselves.
    if (secondsSince(swapStart) < interval * 0.25) std::this_thread::sleep_until(start + period);
  }
  return times;
}

}  // namespace platform
