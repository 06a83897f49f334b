#include "app/window_setup.h"

#include "app/game_setup.h"
#include "engine/scene/scene_table.h"

namespace app {

void startGame(engine::World& world) {
  registerComponents();
  std::vector<std::string> errors;
  if (!engine::useSceneFolder(world, sceneFolder(), errors)) {
    for (const auto& e : errors) world.log().write(e);
    return;
  }
  if (world.sceneNames().empty()) {
    world.log().write("no scenes in the scene table: nothing to play");
    return;
  }
  world.loadScene(0);
}

}  // namespace app
