// Any bytes as a scene file: loaded into a fresh world, which then runs a few
// frames, as --check-scene and the game would. Refusals are expected; a crash,
// a sanitizer report or a hang is a fault.
#include "engine/scene/scene_loader.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/world_setup.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::writeInput("scene.json", data, size);
  app::WorldSetup setup;
  setup.recordServices = true;
  engine::World world;
  if (!setup.apply(world)) return 0;
  std::vector<std::string> errors;
  if (engine::loadSceneFile(world, {path, "scene.json"}, errors))
    for (int i = 0; i < 5; ++i) world.frame(1.0 / 60);
  return 0;
}
