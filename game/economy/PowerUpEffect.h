#pragma once
// What an upgrade bought in the store does in play: each level bought adds
// perLevel to a value of the run (the runner says which value it reads).
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class PowerUpEffect : public engine::Component {
  FIZZ_COMPONENT(PowerUpEffect)
  static void reflect(engine::Reflect<PowerUpEffect>& r);

  std::string KeyWordSkill;  // the upgrade's saved count, as its PowerUpButton writes it
  float perLevel = 0;        // added per level bought

  float amount() const;  // levels bought (held within 0-6) times perLevel
};

}  // namespace game
