#pragma once
// The build hint: the runner stops in the zone, and after a pause the player
// may build; the menu lets the runner go on once enough platforms are laid.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game::spawner {

class Helper : public engine::Component {
  FIZZ_COMPONENT(Helper)
  static void reflect(engine::Reflect<Helper>& r);

  bool check = false;  // entered already
  int time = 0;        // physics steps since entry
  int timeMax = 50;    // steps before building is allowed

  void onTriggerEntered(const engine::Collision& c) override;
  void onPhysicsStep() override;
};

}  // namespace game::spawner
