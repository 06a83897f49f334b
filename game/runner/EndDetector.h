#pragma once
// Marks the end of a course: registers its own object with the runner, whose
// frame step compares the runner's z with it.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class Player;

class EndDetector : public engine::Component {
  FIZZ_COMPONENT(EndDetector)
  static void reflect(engine::Reflect<EndDetector>& r);

  engine::Ref<game::Player> player;  // found on the first frame

  void onFirstFrame() override;
};

}  // namespace game
