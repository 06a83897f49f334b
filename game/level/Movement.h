#pragma once
// A course piece that travels back and forth along one world axis: out to
// `range` beyond where it started, back, and (with `pause`) a rest at the
// start before the next trip, for as long as it exists.
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class Movement : public engine::Component {
  FIZZ_COMPONENT(Movement)
  static void reflect(engine::Reflect<Movement>& r);

  enum class Orientation { X, Y, Z };
  static const std::vector<std::string>& orientationNames();

  float range = 0;      // units from the start to the far point (negative: the other way)
  float speed = 1;      // seconds of one leg
  float pauseTime = 0;  // seconds of rest at the start after each trip, when pause is set
  bool pause = false;
  Orientation orientation = Orientation::X;
  float pointB = 0;  // the far point's coordinate, set on the first frame
  float origin = 0;  // the start point's coordinate, set on the first frame

  // Where the object will be on its axis at game time `time`, from the trip
  // under way on; where it stands now before its first frame.
  float coordinateAt(double time) const;

  void onFirstFrame() override;

 private:
  engine::Sequence Loop();
  double tripStart_ = -1;  // game time at which the trip under way began
};

}  // namespace game
