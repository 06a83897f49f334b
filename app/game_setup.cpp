#include "app/game_setup.h"

#include "engine/scene/register_engine.h"
#include "game/register.h"

namespace app {

void registerComponents() {
  engine::registerEngineComponents();
  game::registerGameComponents();
}

engine::SceneFolder sceneFolder() { return {std::string(FIZZ_ASSETS) + "/scenes", "assets/scenes"}; }

}  // namespace app
