#pragma once
// An interface element that a control can hide, for the scene wiring that
// closes a panel (the game-over panel on retry, the tutorial on play).
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class Hideable : public engine::Component {
  FIZZ_COMPONENT(Hideable)
  static void reflect(engine::Reflect<Hideable>& r) { r.op("Hide", &Hideable::Hide); }

  void Hide() { object().setActive(false); }
};

}  // namespace game
