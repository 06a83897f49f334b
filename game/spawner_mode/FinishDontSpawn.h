#pragma once
// The stretch before the finish where nothing may be built.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game::spawner {

class FinishDontSpawn : public engine::Component {
  FIZZ_COMPONENT(FinishDontSpawn)
  static void reflect(engine::Reflect<FinishDontSpawn>&) {}

  void onTriggerEntered(const engine::Collision& c) override;
};

}  // namespace game::spawner
