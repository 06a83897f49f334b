#pragma once
// An extra-platform pickup: touching it adds to the stock once, never past 50.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game::spawner {

class AddPlatforms : public engine::Component {
  FIZZ_COMPONENT(AddPlatforms)
  static void reflect(engine::Reflect<AddPlatforms>& r);

  static constexpr int kMaxStock = 50;

  int AddNumber = 6;
  int PlatformsNumber = 0;  // the stock it last gave
  bool Check = false;       // taken already

  void onCollisionBegin(const engine::Collision& c) override;
};

}  // namespace game::spawner
