#pragma once
// A piece that turns by a fixed angle every frame, about the world x axis
// (`move_0`) or the z axis. The step is per frame, not per second: a faster
// screen turns it faster, so it suits decorations, never obstacles.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class Rotate : public engine::Component {
  FIZZ_COMPONENT(Rotate)
  static void reflect(engine::Reflect<Rotate>& r);

  float speed = 0;      // degrees per frame
  float rotation = 0;   // the current angle about z, degrees
  bool move_0 = false;  // turn about x instead of z (a name the scenes use)

  void onFrame() override;
};

}  // namespace game
