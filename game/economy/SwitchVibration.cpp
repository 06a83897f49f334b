/*
 * Sets the process-wide haptics flag that Vibration checks before each pulse.
 */
#include "game/economy/SwitchVibration.h"

#include "game/economy/Vibration.h"

namespace game {

void SwitchVibration::reflect(engine::Reflect<SwitchVibration>& r) {
  r.op("EnableVibration", &SwitchVibration::EnableVibration).op("DisableVibration", &SwitchVibration::DisableVibration);
}

void SwitchVibration::EnableVibration() {
  // The flag goes first, because Vibrate returns without a pulse while it is false.
  Vibration::doVibration = true;
  Vibration::Vibrate(world(), 100);
}

void SwitchVibration::DisableVibration() { Vibration::doVibration = false; }

}  // namespace game
