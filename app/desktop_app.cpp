#include "app/desktop_app.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/window_setup.h"
#include "engine/core/file_prefs.h"
#include "engine/render/device/runtime.h"
#include "game/runner/Player.h"
#include "platform/glfw/desktop_loop.h"
#include "platform/glfw/glfw_window.h"

namespace app {

namespace {

// A finger that keeps a level being played, for frame-time figures: it holds
// and lets go on a steady beat while the runner runs, and otherwise presses
// whatever control starts the next run (retry, play, next level).
class BeatFinger {
 public:
  void operator()(engine::World& world) {
    const float dt = float(world.time().unscaledDeltaTime);
    clock_ += dt;
    const game::Player* player = world.findFirst<game::Player>();
    if (player && player->isPlaying) {
      const bool held = std::fmod(clock_, kBeat) < kHold;
      world.input().setPointer({held, world.input().screenSize() * 0.5f});
      return;
    }
    // A press, then a release at the same place on the next frame.
    if (pressing_) {
      world.input().setPointer({false, at_});
      pressing_ = false;
      waited_ = 0;
      return;
    }
    world.input().setPointer({false, at_});
    if ((waited_ += dt) < 0.5f) return;
    const auto points = controlPoints(world);
    for (const char* op : {"ResetLevel", "Play", "NextLevel"})
      if (const auto it = points.find(op); it != points.end()) {
        at_ = it->second;
        world.input().setPointer({true, at_});
        pressing_ = true;
        return;
      }
  }

 private:
  static constexpr float kBeat = 0.8f, kHold = 0.3f;  // seconds
  float clock_ = 0, waited_ = 0;
  bool pressing_ = false;
  engine::Vec2 at_;
};

}  // namespace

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
  if (options.beatPlay) runtime.setInputScript(BeatFinger());
  const auto times = platform::runDesktopLoop(window, runtime, options.frames);
  runtime.shutdown();
  std::printf("desktop: %zu frames, first frame after %.1f ms, cpu ms per frame median %.3f p99 %.3f\n",
              times.ms.size(), times.firstFrameMs, times.median(), times.percentile(99));
  return 0;
}

}  // namespace app
