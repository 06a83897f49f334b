/*
 * Prepares a world for play by registering component kinds, pointing the world at the scene folder
 * and loading an opening scene. startGame and startGameAt work from the scene table and write
 * trouble to the world's log. loadNamedScene also takes a scene the table does not list, and
 * reports its own errors on stderr and through its result.
 */
#include "app/game_setup.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/scene/register_engine.h"
#include "engine/scene/scene_loader.h"
#include "game/register.h"

namespace app {

void registerComponents() {
  engine::registerEngineComponents();
  game::registerGameComponents();
}

engine::SceneFolder sceneFolder() { return {std::string(FIZZ_ASSETS) + "/scenes", "assets/scenes"}; }

void startGame(engine::World& world) { startGameAt(world, ""); }

void startGameAt(engine::World& world, const std::string& firstScene) {
  std::vector<std::string> errors;
  if (!engine::useSceneFolder(world, sceneFolder(), errors)) {
    for (const auto& e : errors) world.log().write(e);
    return;
  }
  if (world.sceneNames().empty()) {
    world.log().write("no scenes in the scene table: nothing to play");
    return;
  }
  const auto& names = world.sceneNames();
  const auto it = std::find(names.begin(), names.end(), firstScene);
  if (!firstScene.empty() && it == names.end())
    world.log().write("no scene named '" + firstScene + "' in the scene table");
  // An empty or unlisted name leaves the search at the end, which selects scene 0.
  world.loadScene(it == names.end() ? 0 : static_cast<int>(it - names.begin()));
}

bool loadNamedScene(engine::World& world, const std::string& name) {
  struct FirstLoad {
    bool done = false;
    std::vector<std::string> errors;
  };
  // Shared with the callback below, which can run after this function has returned, when a plain
  // local would be gone.
  auto first = std::make_shared<FirstLoad>();
  const engine::SceneFolder folder = sceneFolder();
  std::vector<std::string> names;
  if (engine::readSceneTable(folder, names, first->errors)) {
    world.setScenes(names, engine::folderSource(folder, [first](engine::World& w, const std::string& e) {
                      if (first->done) w.log().write(e);
                      else first->errors.push_back(e);
                    }));
    const auto inTable = std::find(names.begin(), names.end(), name);
    if (inTable != names.end()) world.loadScene(static_cast<int>(inTable - names.begin()));
    else engine::loadSceneFile(world, engine::sceneFile(folder, name), first->errors);
  }
  // From here on the callback writes to the log, so later loads no longer add to this list.
  first->done = true;
  for (const auto& e : first->errors) std::fprintf(stderr, "%s\n", e.c_str());
  return first->errors.empty();
}

}  // namespace app
