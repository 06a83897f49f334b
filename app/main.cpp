#include <cstdio>
#include <memory>

#include "app/autoplay.h"
#include "app/check_scene.h"
#include "app/flight_table.h"
#include "app/new_player.h"
#include "app/options.h"
#include "app/prefs_file.h"
#include "app/scenario.h"
#include "engine/core/file_prefs.h"
#include "engine/core/world.h"
#if FIZZ_DESKTOP
#include "app/desktop_app.h"
#endif
#if FIZZ_WEB
#include "app/web_app.h"
#endif

namespace {

// An empty world run for a number of frames at a fixed frame time.
int runHeadlessFrames(const app::Options& o) {
  engine::World world;
  world.log().setEcho([](const std::string& line) { std::printf("%s\n", line.c_str()); });
  std::unique_ptr<engine::FilePrefs> prefs;
  if (!o.prefsPath.empty() && !app::openPrefsFile(o.prefsPath, world, prefs)) return 2;
  if (o.seed) world.random().reseed(*o.seed);
  const int frames = o.frames < 0 ? 60 : o.frames;
  for (int i = 0; i < frames; ++i) world.frame(o.dt);
  std::printf("headless: ran %d frames at %.4f s, game time %.3f s, %zu objects\n", frames, o.dt, world.time().time,
              world.objectCount());
  return app::prefsSaved(world) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = app::parseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "fizzjet: %s\n%s", error.c_str(), app::usage());
    return 2;
  }
  if (options->help) {
    std::printf("%s", app::usage());
    return 0;
  }
  if (!options->checkScene.empty()) return app::checkScene(options->checkScene);
  if (options->headless && options->autoplay) return app::runAutoplay(*options);
  if (options->headless && options->flight) return app::runFlightTable(*options);
  if (options->headless && options->newPlayer) return app::runNewPlayer(*options);
  if (options->headless && (!options->scene.empty() || !options->script.empty() || !options->report.empty()))
    return app::runScenario(*options);
#if FIZZ_DESKTOP
  if (!options->headless) return app::runDesktopApp(*options);
#endif
#if FIZZ_WEB
  return app::runWebApp(*options);
#endif
  return runHeadlessFrames(*options);
}
