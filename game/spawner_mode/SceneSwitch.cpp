/*
 * Finds the scene name in the world's table and loads the scene by its position there, which
 * serves as the build index. If a name occurs twice the first entry wins.
 */
#include "game/spawner_mode/SceneSwitch.h"

#include <algorithm>

#include "engine/core/world.h"

namespace game::spawner {

void SceneSwitch::reflect(engine::Reflect<SceneSwitch>& r) {
  r.FIZZ_FIELD(SceneSwitch::sceneName);
  r.op("Open", &SceneSwitch::Open);
}

void SceneSwitch::Open() {
  const auto& names = world().sceneNames();
  const auto it = std::find(names.begin(), names.end(), sceneName);
  if (it == names.end()) {
    world().log().write("SceneSwitch: no scene named '" + sceneName + "' in the scene table");
    return;
  }
  world().loadScene(static_cast<int>(it - names.begin()));
}

}  // namespace game::spawner
