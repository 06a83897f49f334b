#include "app/check_scene.h"

#include <cstdio>
#include <vector>

#include "app/world_setup.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace app {

int checkScene(const std::string& file) {
  // A scene that loads is activated, and its components may use the services.
  WorldSetup setup;
  setup.recordServices = true;
  engine::World world;
  if (!setup.apply(world)) return 2;
  std::vector<std::string> errors;
  if (engine::loadSceneFile(world, {file, file}, errors)) {
    std::printf("ok\n");
    return 0;
  }
  for (const auto& e : errors) std::printf("%s\n", e.c_str());
  return 1;
}

}  // namespace app
