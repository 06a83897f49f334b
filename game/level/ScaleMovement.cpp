/*
 * Stores the starting scale on the first frame, then runs one endless sequence that starts a tween
 * outwards, lets its completion start the tween back, and waits out both.
 */
#include "game/level/ScaleMovement.h"

#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace game {

void ScaleMovement::reflect(engine::Reflect<ScaleMovement>& r) {
  r.FIZZ_FIELD(ScaleMovement::speed).FIZZ_FIELD(ScaleMovement::scale).FIZZ_FIELD(ScaleMovement::originScale);
}

void ScaleMovement::onFirstFrame() {
  originScale = object().localScale();
  startSequence("Loop", Loop());
}

engine::Sequence ScaleMovement::Loop() {
  auto& tweens = world().system<engine::Tweens>();
  while (true) {
    // The way back starts one leg later, when the object may be gone, so the callback holds a Ref
    // to test and its own copies of the values.
    const engine::Ref<engine::SceneObject> self = &object();
    const engine::Vec3 back = originScale;
    const float seconds = speed;
    tweens.scale(object(), scale, speed).setEase(engine::Ease::Linear).onComplete([&tweens, self, back, seconds] {
      if (self) tweens.scale(*self, back, seconds).setEase(engine::Ease::Linear);
    });
    // A trip is two legs: with speed 1 the next one starts after 2 seconds.
    co_await engine::wait(2.0 * speed);
  }
}

}  // namespace game
