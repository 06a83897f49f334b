#pragma once
// A piece that pulses: it grows (or shrinks) to `scale` and back, one leg of
// `speed` seconds each way, for as long as it exists.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class ScaleMovement : public engine::Component {
  FIZZ_COMPONENT(ScaleMovement)
  static void reflect(engine::Reflect<ScaleMovement>& r);

  float speed = 1;                    // seconds of one leg
  engine::Vec3 scale{1, 1, 1};        // local scale at the far end of the pulse
  engine::Vec3 originScale{1, 1, 1};  // local scale found on the first frame

  void onFirstFrame() override;

 private:
  engine::Sequence Loop();
};

}  // namespace game
