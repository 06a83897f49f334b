#pragma once
// The void below a level: a runner that falls into it dies. In the very
// first game, where deaths do not end the game, the level starts over
// instead, so the runner is never left falling with no way on.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game::spawner {

class Hazard : public engine::Component {
  FIZZ_COMPONENT(Hazard)
  static void reflect(engine::Reflect<Hazard>&) {}

  void onTriggerEntered(const engine::Collision& c) override;
};

}  // namespace game::spawner
