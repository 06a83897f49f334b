#include "app/desktop_app.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "app/prefs_file.h"
#include "app/services_setup.h"
#include "app/spawner_autoplay.h"
#include "app/window_setup.h"
#include "app/window_tap.h"
#include "app/world_setup.h"
#include "engine/core/file_prefs.h"
#include "engine/render/device/audio_device.h"
#include "engine/render/device/renderer.h"
#include "engine/render/runtime.h"
#include "game/level/LevelGenerator.h"
#include "game/runner/Player.h"
#include "platform/glfw/desktop_loop.h"
#include "platform/glfw/file_analytics.h"
#include "platform/glfw/glfw_window.h"
#include "platform/glfw/inspector_panel.h"

namespace app {

namespace {

// A finger that keeps a level being played, for frame-time figures: it holds
// and lets go on a steady beat while the runner runs, and otherwise presses
// whatever control starts the next run (retry, play, next level) or closes
// an interstitial.
class BeatFinger {
 public:
  void operator()(engine::World& world) {
    const float dt = float(world.time().unscaledDeltaTime);
    clock_ += dt;
    // Looked up again only when it has gone (a new scene), not every frame.
    if (!player_ || player_->object().markedForDestruction()) player_ = world.findFirst<game::Player>();
    const game::Player* player = player_.get();
    if (player && player->isPlaying) {
      const bool held = std::fmod(clock_, kBeat) < kHold;
      world.input().setPointer({held, world.input().screenSize() * 0.5f});
      return;
    }
    if (tap_.release(world.input())) return;
    world.input().setPointer({false, tap_.at()});
    if (!tap_.settled(dt, 0.5f)) return;
    const auto points = controlPoints(world);
    for (const char* op : {"ResetLevel", "Play", "NextLevel", "CloseAd"})
      if (const auto it = points.find(op); it != points.end()) {
        tap_.press(world.input(), it->second);
        return;
      }
  }

 private:
  static constexpr float kBeat = 0.8f, kHold = 0.3f;  // seconds
  float clock_ = 0;
  WindowTap tap_;
  engine::Ref<game::Player> player_;
};

// With autoplay the window closes once the bot has won and continued its
// levels, or after --frames frames; it looks every few frames.
platform::FrameTimes runAutoplayWindow(platform::GlfwWindow& window, engine::Runtime& runtime, const Options& o) {
  constexpr int kLook = 30;
  platform::FrameTimes times;
  std::optional<int> first;  // the level counter the bot started from
  for (int n = 0; o.frames < 0 || n < o.frames; n += kLook) {
    const int frames = o.frames < 0 ? kLook : std::min(kLook, o.frames - n);
    const platform::FrameTimes part = platform::runDesktopLoop(window, runtime, frames);
    times.append(part);
    if (int(part.frames()) < frames) break;  // the window was closed
    const auto* level = runtime.world().findFirst<game::LevelGenerator>();
    if (!level) continue;
    if (!first) first = level->CurrentLevel;
    if (level->CurrentLevel >= *first + o.levels) {
      // The finger notes a won level at the start of the frame after it; let it.
      times.append(platform::runDesktopLoop(window, runtime, 2));
      break;
    }
  }
  return times;
}

// The bridge-building mode's bot closes the window once it has won its levels.
platform::FrameTimes runSpawnerWindow(platform::GlfwWindow& window, engine::Runtime& runtime, const Options& o,
                                      const SpawnerFinger& finger) {
  constexpr int kLook = 30;
  platform::FrameTimes times;
  for (int n = 0; (o.frames < 0 || n < o.frames) && int(finger.won().size()) < o.levels; n += kLook) {
    const int frames = o.frames < 0 ? kLook : std::min(kLook, o.frames - n);
    const platform::FrameTimes part = platform::runDesktopLoop(window, runtime, frames);
    times.append(part);
    if (int(part.frames()) < frames) break;  // the window was closed
  }
  return times;
}

}  // namespace

int runDesktopApp(const Options& options) {
  const std::string prefsPath = options.prefsPath.empty() ? engine::FilePrefs::defaultPath() : options.prefsPath;
  WorldSetup setup;  // outlives the world that points into it
  setup.prefs = WorldSetup::fileAt(prefsPath);
  setup.seed = options.seed;
  setup.echoLog = true;
  setup.platform = engine::RuntimePlatform::Desktop;
  engine::Renderer renderer;
  engine::AudioDevice audio;
  engine::Runtime runtime(renderer, audio);
  // The analytics lines go beside the prefs file.
  platform::FileAnalytics analytics((std::filesystem::path(prefsPath).parent_path() / "analytics.jsonl").string(),
                                    runtime.world().log());
  setup.analyticsSink = &analytics;
  // Set up before the window opens, so a path that cannot hold the store stops here.
  if (!setup.apply(runtime.world())) return 2;
  // Declared after the runtime, so it goes first: its requests still running end before the world.
  GameServices services(runtime.world(),
                        {options.adsFail, options.remoteConfig.empty() ? defaultRemoteConfig() : options.remoteConfig});
  platform::GlfwWindow window;
  if (!window.open({})) return 1;
  const bool spawnerMode = options.mode == "spawner";
  runtime.init([&](engine::World& world) { startGameAt(world, spawnerMode ? kSpawnerModeScene : ""); });
  platform::InspectorPanel inspector(window, runtime.world(), options.inspector);
  window.setOverlay(&inspector);
  if (options.beatPlay) runtime.setInputScript(BeatFinger());
  if (options.autoplay && !spawnerMode) runtime.setInputScript(windowFinger(options.levels, false));
  auto finger = std::make_shared<SpawnerFinger>(options.levels, false, options.seed ? *options.seed : 1);
  if (options.autoplay && spawnerMode) runtime.setInputScript(spawnerWindowFinger(finger));
  const auto times = !options.autoplay ? platform::runDesktopLoop(window, runtime, options.frames)
                     : spawnerMode     ? runSpawnerWindow(window, runtime, options, *finger)
                                       : runAutoplayWindow(window, runtime, options);
  window.setOverlay(nullptr);
  runtime.shutdown();
  using T = platform::FrameTimes;
  std::printf(
      "desktop: %zu frames, first frame after %.1f ms, cpu ms per frame median %.3f p99 %.3f, wall ms median %.3f p99 "
      "%.3f\n",
      times.frames(), times.firstFrameMs, T::percentile(times.cpuMs, 50), T::percentile(times.cpuMs, 99),
      T::percentile(times.wallMs, 50), T::percentile(times.wallMs, 99));
  return prefsSaved(runtime.world()) ? 0 : 1;
}

}  // namespace app
