/*
 * Moves an object back and forth along one axis. Loop drives it with two tweens per trip, while
 * coordinateAt works out the same path from the clock alone; they agree through origin, pointB and
 * tripStart_.
 */
#include "game/level/Movement.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace game {

namespace {

engine::Axis tweenAxis(Movement::Orientation o) {
  switch (o) {
    case Movement::Orientation::X: return engine::Axis::X;
    case Movement::Orientation::Y: return engine::Axis::Y;
    case Movement::Orientation::Z: break;
  }
  return engine::Axis::Z;
}

}  // namespace

const std::vector<std::string>& Movement::orientationNames() {
  static const std::vector<std::string> names{"X", "Y", "Z"};
  return names;
}

void Movement::reflect(engine::Reflect<Movement>& r) {
  r.FIZZ_FIELD(Movement::range)
      .FIZZ_FIELD(Movement::speed)
      .FIZZ_FIELD(Movement::pauseTime)
      .FIZZ_FIELD(Movement::pause)
      .FIZZ_FIELD(Movement::orientation, orientationNames())
      .FIZZ_FIELD(Movement::pointB)
      .FIZZ_FIELD(Movement::origin);
}

void Movement::onFirstFrame() {
  origin = object().position()[static_cast<int>(orientation)];
  pointB = origin + range;
  startSequence("Loop", Loop());
}

float Movement::coordinateAt(double time) const {
  // speed is the duration of one leg, not a velocity. With range 6, speed 2 and a pause of 1 the
  // period is 5: the offset is 3 at time 1, 3 again at time 3, and 0 at 4.5.
  const double period = 2.0 * speed + (pause ? pauseTime : 0.0);
  if (tripStart_ < 0 || period <= 0) return object().position()[static_cast<int>(orientation)];
  // The second fmod handles times before the trip began: -1 with period 5 becomes phase 4.
  const double phase = std::fmod(std::fmod(time - tripStart_, period) + period, period);
  if (phase < speed) return origin + range * static_cast<float>(phase / speed);
  if (phase < 2.0 * speed) return pointB - range * static_cast<float>((phase - speed) / speed);
  return origin;
}

engine::Sequence Movement::Loop() {
  auto& tweens = world().system<engine::Tweens>();
  const engine::Axis axis = tweenAxis(orientation);
  while (true) {
    // Stamped anew each trip, so late wake-ups do not add up in coordinateAt.
    tripStart_ = world().time().time;
    const engine::Ref<engine::SceneObject> self = &object();
    const float back = origin, seconds = speed;
    tweens.moveAxis(object(), axis, pointB, speed)
        .setEase(engine::Ease::Linear)
        .onComplete([&tweens, self, axis, back, seconds] {
          if (self) tweens.moveAxis(*self, axis, back, seconds).setEase(engine::Ease::Linear);
        });
    // Covers both legs, since the return starts from the first tween's completion.
    co_await engine::wait(2.0 * speed);
    if (pause) co_await engine::wait(pauseTime);
  }
}

}  // namespace game
