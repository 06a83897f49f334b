#pragma once
// A speed zone: the runner walks faster, platforms come quicker and drop
// at another distance. It applies again on every entry.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game::spawner {

class AddSpeed : public engine::Component {
  FIZZ_COMPONENT(AddSpeed)
  static void reflect(engine::Reflect<AddSpeed>& r);

  float add = 3.0f;  // the distance the runner passes a platform by before it drops, from here on

  void onTriggerEntered(const engine::Collision& c) override;
};

}  // namespace game::spawner
