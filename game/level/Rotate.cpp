#include "game/level/Rotate.h"

#include <cmath>

namespace game {

void Rotate::reflect(engine::Reflect<Rotate>& r) {
  r.FIZZ_FIELD(Rotate::speed).FIZZ_FIELD(Rotate::rotation).FIZZ_FIELD(Rotate::move_0);
}

void Rotate::onFrame() {
  if (move_0) {
    // The angle about x is read from the turn itself: Euler angles would fold
    // it back at 90 degrees and the piece would stick there.
    const engine::Quat q = object().rotation();
    const float angle = 2.0f * std::atan2(q.x, q.w) * engine::kRad2Deg;
    object().setRotation(engine::Quat::axisAngle(engine::Vec3::right(), angle + speed));
    return;
  }
  rotation = object().eulerAngles().z + speed;
  object().setEulerAngles({0, 0, rotation});
}

}  // namespace game
