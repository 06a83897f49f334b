/*
 * RunAnimation shows the panel and starts the timed sequence, while onFrame moves the slider until
 * the sequence stores the reading in a static of Player.
 */
#include "game/runner/ForceMeasurer.h"

#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "game/runner/Player.h"

namespace game {

void ForceMeasurer::reflect(engine::Reflect<ForceMeasurer>& r) {
  r.FIZZ_FIELD(ForceMeasurer::slider).FIZZ_FIELD(ForceMeasurer::started);
  r.op("RunAnimation", &ForceMeasurer::RunAnimation);
}

// Per frame, not per second: game time may be standing still.
void ForceMeasurer::onFrame() {
  if (!slider) return;
  // At 60 frames a second the slider sinks 0.3 per second, which three taps make good.
  if (started) slider->setValue(slider->value() - kSinkPerFrame);
  if (world().input().pointerDown()) slider->setValue(slider->value() + kRisePerTap);
}

void ForceMeasurer::RunAnimation() {
  object().setActive(true);
  startSequence("transition", transition());
}

engine::Sequence ForceMeasurer::transition() {
  started = true;
  if (slider) slider->setValue(0);
  world().setTimeScale(0);
  // Counted in real time, because the time scale is 0 here.
  co_await engine::waitRealtime(kSeconds);
  // Player::endAnimation adds this to 1: a reading of 0.5 makes the launch half as strong again.
  Player::forceMultiplierOfFingerPress = slider ? slider->value() : 0;
  world().setTimeScale(1);
  started = false;
  object().setActive(false);
}

}  // namespace game
