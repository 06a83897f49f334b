/*
 * Reads the saved level number on the first frame and loads the scene with that build index, first
 * marking its own object to outlive the load.
 */
#include "game/spawner_mode/LevelLoader.h"

#include "engine/core/world.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void LevelLoader::reflect(engine::Reflect<LevelLoader>& r) { r.FIZZ_FIELD(LevelLoader::levelId); }

void LevelLoader::onFirstFrame() {
  levelId = world().prefs().getInt(keys::levelId);
  world().dontDestroyOnLoad(&object());
  world().loadScene(levelId);
}

}  // namespace game::spawner
