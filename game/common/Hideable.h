#pragma once
// An interface element that a control can hide or show, for the scene wiring
// that closes a panel (the game-over panel on retry, the tutorial on play) or
// opens one (the store from the menu).
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class Hideable : public engine::Component {
  FIZZ_COMPONENT(Hideable)
  static void reflect(engine::Reflect<Hideable>& r) { r.op("Hide", &Hideable::Hide).op("Show", &Hideable::Show); }

  void Hide() { object().setActive(false); }
  void Show() { object().setActive(true); }
};

}  // namespace game
