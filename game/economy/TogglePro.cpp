/*
 * Keeps one on/off flag and draws the picture from it. Taps go through Switch, which also raises
 * an event, while showState only sets the flag and redraws.
 */
#include "game/economy/TogglePro.h"

#include "engine/core/world.h"
#include "engine/media/picture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

void TogglePro::reflect(engine::Reflect<TogglePro>& r) {
  r.FIZZ_FIELD(TogglePro::onSprite)
      .FIZZ_FIELD(TogglePro::offSprite)
      .FIZZ_FIELD(TogglePro::eventOn)
      .FIZZ_FIELD(TogglePro::eventOff);
  r.op("Switch", &TogglePro::Switch);
}

void TogglePro::onFirstFrame() {
  // showState may run before this; the flag is kept while sprite is still null, and showPicture
  // below then draws it.
  sprite = object().get<engine::Image>();
  if (auto* button = object().get<engine::Button>()) button->addListener([this] { Switch(); });
  showPicture();
}

void TogglePro::Switch() {
  // Flag and picture change before the event is raised, so a handler that calls isOn sees the new
  // state.
  on = !on;
  showPicture();
  (on ? eventOn : eventOff).invoke(world());
}

void TogglePro::showState(bool isOn) {
  on = isOn;
  showPicture();
}

void TogglePro::showPicture() {
  if (sprite) sprite->picture = on ? onSprite : offSprite;
}

}  // namespace game
