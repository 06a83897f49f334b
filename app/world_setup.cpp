/*
 * Applies one description of a world in a fixed order: component kinds, log echo, prefs, services,
 * then platform and seed. A failure to open the prefs stops it before any later step.
 */
#include "app/world_setup.h"

#include <cstdio>

#include "app/game_setup.h"
#include "engine/core/file_prefs.h"

namespace app {

WorldSetup::MakePrefs WorldSetup::fileAt(const std::string& path) {
  // The empty function tests false in apply, which then leaves the world's prefs alone.
  if (path.empty()) return {};
  return [path](engine::Log& log, std::string& error) -> std::unique_ptr<engine::Prefs> {
    return engine::FilePrefs::open(path, log, error);
  };
}

bool WorldSetup::apply(engine::World& world) {
  registerComponents();
  if (echoLog) {
    world.log().setEcho([](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    });
  }
  if (prefs) {
    std::string error;
    madePrefs_ = prefs(world.log(), error);
    if (!madePrefs_) {
      std::fprintf(stderr, "fizzjet: %s\n", error.c_str());
      return false;
    }
    // The world gets a bare pointer; madePrefs_ keeps the ownership.
    world.setPrefs(madePrefs_.get());
  }
  if (recordServices) {
    analytics_ = std::make_unique<engine::RecordingAnalytics>(&world.time().frameCount);
    haptics_ = std::make_unique<engine::RecordingVibrator>(&world.time().frameCount);
    world.services().set<engine::Analytics>(analytics_.get());
    world.services().set<engine::Vibrator>(haptics_.get());
  }
  // Set after the recorders, so that a backend's own service takes the place of a recording one.
  if (vibrator) world.services().set<engine::Vibrator>(vibrator);
  if (analyticsSink) world.services().set<engine::Analytics>(analyticsSink);
  if (platform) world.input().setPlatform(*platform);
  if (seed) world.random().reseed(*seed);
  return true;
}

}  // namespace app
