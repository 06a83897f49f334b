#pragma once
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

// The on and off actions of the settings toggle for haptics.
class SwitchVibration : public engine::Component {
  FIZZ_COMPONENT(SwitchVibration)
  static void reflect(engine::Reflect<SwitchVibration>& r);

  void EnableVibration();   // on, with a confirmation pulse
  void DisableVibration();  // off, silently
};

}  // namespace game
