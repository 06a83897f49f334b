#pragma once
// A turn: entering it sets the walking direction, once.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game::spawner {

class ChangeDirection : public engine::Component {
  FIZZ_COMPONENT(ChangeDirection)
  static void reflect(engine::Reflect<ChangeDirection>& r);

  int SetDirection = 1;  // 0 along +z, anything else along -x

  void onTriggerEntered(const engine::Collision& c) override;
};

}  // namespace game::spawner
