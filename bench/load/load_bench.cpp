// How long the readers take on the largest inputs they accept (a scene file at
// the 16 MiB limit and a scenario script of 100,000 steps), and on the game's
// first scene as every start loads it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/scenario.h"
#include "app/world_setup.h"
#include "engine/core/world.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_loader.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
  return fs::temp_directory_path() / ("fizzjet-bench-" + std::to_string(::getpid()) + "-" + name);
}

// Flat objects with a tag and a whole transform, as many as fill the size limit
// without passing the object limit.
std::string sceneAtTheSizeLimit() {
  std::string text = "{\"objects\": [";
  const std::string pad(44, 'x');
  for (int i = 0; text.size() + 200 < engine::kMaxJsonBytes; ++i) {
    if (i) text += ",\n";
    text += "{\"name\": \"o" + std::to_string(i) + pad + "\", \"tag\": \"Ground\", \"transform\": {\"position\": [" +
            std::to_string(i % 97) + ".5, 2.25, " + std::to_string(i) +
            "], \"rotation\": [0, 90, 0], \"scale\": [1, 1.5, 1]}}";
  }
  return text + "]}";
}

void ParseSceneOf16MiB(benchmark::State& state) {
  const std::string text = sceneAtTheSizeLimit();
  for (auto _ : state) {
    engine::Json out;
    std::string error;
    if (!engine::parseJson(text, out, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(out);
  }
  state.SetLabel(std::to_string(text.size() >> 20) + " MiB");
}
BENCHMARK(ParseSceneOf16MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

void LoadSceneOf16MiB(benchmark::State& state) {
  const fs::path file = scratch("scene.json");
  std::ofstream(file, std::ios::binary) << sceneAtTheSizeLimit();
  size_t objects = 0;
  for (auto _ : state) {
    engine::World world;
    std::vector<std::string> errors;
    if (!engine::loadSceneFile(world, {file.string(), "scene.json"}, errors)) state.SkipWithError(errors[0].c_str());
    objects = world.objectCount();
  }
  fs::remove(file);
  state.SetLabel(std::to_string(objects) + " objects");
}
BENCHMARK(LoadSceneOf16MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The game's first scene, loaded and activated into a fresh world as a start
// does; the world is made and torn down outside the timing.
void LoadMainScene(benchmark::State& state) {
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    app::WorldSetup setup;
    setup.apply(*world);
    state.ResumeTiming();
    app::startGame(*world);
    state.PauseTiming();
    objects = world->objectCount();
    if (world->activeScene() != 0) state.SkipWithError("the main scene did not load");
    world.reset();
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(objects) + " objects");
}
BENCHMARK(LoadMainScene)->Unit(benchmark::kMillisecond)->Iterations(50);

// Pointer moves and presses with a frame every hundred steps, on the main scene.
void ScriptOf100000Steps(benchmark::State& state) {
  const fs::path script = scratch("script.json"), report = scratch("report.json");
  {
    std::ofstream out(script);
    out << "[";
    for (int i = 0; i < 100000; ++i) {
      if (i) out << ",\n";
      if (i % 100 == 99) out << "{\"frames\": 1}";
      else if (i % 2) out << "{\"press\": " << (i % 4 == 1 ? "true" : "false") << "}";
      else out << "{\"pointer\": [" << (i % 1080) << ", " << (i % 1920) << "]}";
    }
    out << "]";
  }
  app::registerComponents();
  app::Options o;
  o.headless = true;
  o.scene = "main";
  o.script = script.string();
  o.report = report.string();
  // The runner prints a summary line per run; keep it out of the figures.
  std::fflush(stdout);
  const int out = ::dup(1), null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  int code = 0;
  for (auto _ : state) code |= app::runScenario(o);
  std::fflush(stdout);
  ::dup2(out, 1);
  ::close(out);
  ::close(null);
  if (code != 0) state.SkipWithError("the script did not run");
  fs::remove(script);
  fs::remove(report);
}
BENCHMARK(ScriptOf100000Steps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
