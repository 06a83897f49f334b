#pragma once
// Opens the saved level: the scene whose build index is its level number.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game::spawner {

class LevelLoader : public engine::Component {
  FIZZ_COMPONENT(LevelLoader)
  static void reflect(engine::Reflect<LevelLoader>& r);

  int levelId = 0;  // the level it loaded

  void onFirstFrame() override;
};

}  // namespace game::spawner
