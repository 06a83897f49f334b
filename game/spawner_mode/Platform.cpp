/*
 * Watches the runner's published position and the platform's own age in physics steps. Either one
 * can start the fall, and fallingStep then hands the body to physics, counts the steps and finally
 * freezes it and disables the component.
 */
#include "game/spawner_mode/Platform.h"

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/spawner_mode/keys.h"

namespace game::spawner {

void Platform::reflect(engine::Reflect<Platform>& r) {
  r.FIZZ_FIELD(Platform::rb)
      .FIZZ_FIELD(Platform::platform)
      .FIZZ_FIELD(Platform::time)
      .FIZZ_FIELD(Platform::timeMax)
      .FIZZ_FIELD(Platform::time2)
      .FIZZ_FIELD(Platform::timeMax2)
      .FIZZ_FIELD(Platform::Direction)
      .FIZZ_FIELD(Platform::x)
      .FIZZ_FIELD(Platform::z);
}

// The direction is taken once, so a later turn of the runner does not change the axis this
// platform measures along.
void Platform::onFirstFrame() {
  Direction = world().prefs().getInt(keys::Direction);
  time2 = 0;
  time = 0;
}

void Platform::onPhysicsStep() {
  const engine::Prefs& p = world().prefs();
  ++time2;
  if (time2 > timeMax2) fallingStep();
  const engine::Vec3 at = object().position();
  if (Direction != 0) {
    x = at.x - p.getFloat(keys::AddPlatNum);
    // The runner walks towards smaller x here, so the line lies below the platform: at x -3 with
    // AddPlatNum 1.5 it is -4.5, and a runner at -4.6 has passed it.
    if (p.getFloat(keys::PlayerX) < x) fallingStep();
  } else {
    z = at.z + p.getFloat(keys::AddPlatNum);
    if (p.getFloat(keys::PlayerZ) > z) fallingStep();
  }
}

void Platform::fallingStep() {
  ++time;
  if (rb) {
    rb->isKinematic = false;
    rb->useGravity = true;
  }
  // With timeMax 25 the 26th call stops the fall.
  if (time > timeMax) {
    if (rb) {
      rb->isKinematic = true;
      rb->useGravity = false;
    }
    if (platform) platform->setEnabled(false);
  }
}

}  // namespace game::spawner
