#include "app/desktop_app.h"

#include <cstdio>
#include <memory>

#include "app/window_setup.h"
#include "engine/core/file_prefs.h"
#include "engine/render/device/runtime.h"
#include "platform/glfw/desktop_loop.h"
#include "platform/glfw/glfw_window.h"

namespace app {

int runDesktopApp(const Options& options) {
  platform::GlfwWindow window;
  if (!window.open({})) return 1;
  std::unique_ptr<engine::FilePrefs> prefs;  // outlives the world that points at it
  engine::Runtime runtime;
  runtime.init([&](engine::World& world) {
    world.log().setEcho([](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    });
    prefs = std::make_unique<engine::FilePrefs>(
        options.prefsPath.empty() ? engine::FilePrefs::defaultPath() : options.prefsPath, world.log());
    world.setPrefs(prefs.get());
    world.input().setPlatform(engine::RuntimePlatform::Desktop);
    if (options.seed) world.random().reseed(*options.seed);
    startGame(world);
  });
  const auto times = platform::runDesktopLoop(window, runtime, options.frames);
  runtime.shutdown();
  std::printf("desktop: %zu frames, first frame after %.1f ms, cpu ms per frame median %.3f p99 %.3f\n",
              times.ms.size(), times.firstFrameMs, times.median(), times.percentile(99));
  return 0;
}

}  // namespace app
