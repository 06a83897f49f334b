/*
 * Turns the command line into one run of the program and its exit code. main parses the options,
 * answers a bad line or a help request itself, then hands over to the first tool whose flags
 * match, or to the window. runHeadlessFrames is what remains when no tool was asked for: it plays
 * the game on the null renderer and audio for a fixed number of frames.
 */
#include <cstdio>
#include <memory>

#include "app/autoplay.h"
#include "app/balance.h"
#include "app/check_scene.h"
#include "app/flight_table.h"
#include "app/game_setup.h"
#include "app/new_player.h"
#include "app/options.h"
#include "app/prefs_file.h"
#include "app/scenario.h"
#include "app/spawner_autoplay.h"
#include "app/world_setup.h"
#include "engine/render/runtime.h"
#include "platform/headless/headless_loop.h"
#include "platform/headless/null_audio.h"
#include "platform/headless/null_renderer.h"
#if FIZZ_DESKTOP
#include "app/desktop_app.h"
#endif
#if FIZZ_WEB
#include "app/web_app.h"
#endif

namespace {

#if !FIZZ_WEB
// The game's first scene on the headless backend, for a number of frames at a
// fixed frame time.
int runHeadlessFrames(const app::Options& o) {
  app::WorldSetup setup;
  setup.prefs = app::WorldSetup::fileAt(o.prefsPath);
  setup.seed = o.seed;
  setup.echoLog = true;
  setup.recordServices = true;
  platform::NullRenderer renderer;
  platform::NullAudio audio;
  engine::Runtime runtime(renderer, audio);
  if (!setup.apply(runtime.world())) return 2;
  runtime.init(app::startGame);
  // Only a negative count, the default, becomes 60; --frames 0 stays 0.
  const int frames = o.frames < 0 ? 60 : o.frames;
  platform::runHeadlessLoop(runtime, frames, o.dt);
  runtime.shutdown();
  engine::World& world = runtime.world();
  std::printf("headless: ran %d frames at %.4f s, game time %.3f s, %zu objects\n", frames, o.dt, world.time().time,
              world.objectCount());
  return app::prefsSaved(world) ? 0 : 1;
}
#endif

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
#if FIZZ_WEB
  // The page is the game alone: the headless tools stay out of its download.
  return app::runWebApp(*options);
#else
  // The first match wins, so the order settles mixed flags: --headless --autoplay --flight runs
  // autoplay. Checking a scene comes first and does not need --headless.
  if (!options->checkScene.empty()) return app::checkScene(options->checkScene);
  if (options->headless && options->balance) return app::runBalance(*options);
  if (options->headless && options->autoplay)
    return options->mode == "spawner" ? app::runSpawnerAutoplay(*options) : app::runAutoplay(*options);
  if (options->headless && options->flight) return app::runFlightTable(*options);
  if (options->headless && options->newPlayer) return app::runNewPlayer(*options);
  // Any one of the three is enough to make it a scenario; --seed or --prefs alone still gets the
  // plain frame run.
  if (options->headless && (!options->scene.empty() || !options->script.empty() || !options->report.empty()))
    return app::runScenario(*options);
#if FIZZ_DESKTOP
  if (!options->headless) return app::runDesktopApp(*options);
#endif
  // Without a desktop build, a command line lacking --headless ends up here too.
  return runHeadlessFrames(*options);
#endif
}
