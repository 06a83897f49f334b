#pragma once
// Starts a game of the mode each time its scene loads: the first run sets
// the saved keys, every later start resets only the keys of one game.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game::spawner {

class StartUp : public engine::Component {
  FIZZ_COMPONENT(StartUp)
  static void reflect(engine::Reflect<StartUp>& r);

  bool TestingMode = false;  // pins the level to LevelIdForTest (development only)
  int LevelIdForTest = 1;
  int LastLevel = 8;  // the highest level number; a saved "levelId" outside 1..LastLevel reads as 1

  void onCreated() override;
  void validate(std::vector<std::string>& errors) const override;
};

}  // namespace game::spawner
