#pragma once
// The press-fast meter: while it measures, the game stands still for three
// seconds of real time; every tap raises the slider and it sinks by itself
// every frame. What it reads at the end is kept for the runner's end launch.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace engine {
class Slider;
}

namespace game {

class ForceMeasurer : public engine::Component {
  FIZZ_COMPONENT(ForceMeasurer)
  static void reflect(engine::Reflect<ForceMeasurer>& r);

  static constexpr float kSinkPerFrame = 0.005f;
  static constexpr float kRisePerTap = 0.1f;
  static constexpr double kSeconds = 3;

  engine::Ref<engine::Slider> slider;  // its range is the scene's
  bool started = true;                 // while true the slider sinks every frame

  void RunAnimation();  // shows the panel and measures

  void onFrame() override;

 private:
  engine::Sequence transition();
};

}  // namespace game
