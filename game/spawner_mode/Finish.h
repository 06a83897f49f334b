#pragma once
// A finish zone: the runner walking into it wins the level with the zone's
// multiplier, once per level.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game::spawner {

class Finish : public engine::Component {
  FIZZ_COMPONENT(Finish)
  static void reflect(engine::Reflect<Finish>& r);

  int xScore = 1;   // the zone's multiplier
  int levelId = 0;  // the level it belongs to, read on its first frame

  void onFirstFrame() override;
  void onTriggerEntered(const engine::Collision& c) override;
};

}  // namespace game::spawner
