#pragma once
// A laid platform. It rests where it was laid until the runner has passed it
// by "AddPlatNum" along the walking direction or it has lived timeMax2
// steps; then it falls for timeMax steps and stays where it fell to.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {
class Rigidbody;
}

namespace game::spawner {

class Platform : public engine::Component {
  FIZZ_COMPONENT(Platform)
  static void reflect(engine::Reflect<Platform>& r);

  engine::Ref<engine::Rigidbody> rb;  // kinematic, without gravity, until it falls
  engine::Ref<Platform> platform;     // its own component, disabled once fallen
  int time = 0;                       // steps spent falling
  int timeMax = 25;
  int time2 = 0;  // steps since it was laid
  int timeMax2 = 400;
  int Direction = 0;   // the walking direction when it was laid
  float x = 0, z = 0;  // the drop line last worked out

  void onFirstFrame() override;
  void onPhysicsStep() override;

 private:
  void fallingStep();
};

}  // namespace game::spawner
