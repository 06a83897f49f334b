#pragma once
// The on and off actions of the settings toggle for sound. Unlike haptics the
// choice is kept: "soundOff" holds 1 while the game is muted, and every start
// applies it and shows it on the toggle.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class TogglePro;

class SwitchSound : public engine::Component {
  FIZZ_COMPONENT(SwitchSound)
  static void reflect(engine::Reflect<SwitchSound>& r);

  engine::Ref<game::TogglePro> toggle;  // shows the saved state at start

  void EnableSound();
  void DisableSound();

  void onCreated() override;

 private:
  void apply(bool on);
};

}  // namespace game
