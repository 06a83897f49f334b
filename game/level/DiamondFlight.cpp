/*
 * Runs one diamond's flight as a coroutine: tweens are started and run on their own, while the
 * waits between them set the pace of the steps.
 */
#include "game/level/DiamondFlight.h"

#include "engine/core/world.h"
#include "engine/media/sound_source.h"
#include "engine/tween/tweens.h"
#include "game/economy/Vibration.h"

namespace game {

// The plan is taken by value so that it lives in the coroutine across the waits; self is only
// referred to.
engine::Sequence flyDiamond(engine::Component& self, DiamondFlight plan) {
  engine::World& world = self.world();
  engine::SceneObject& diamond = self.object();
  auto& tweens = world.system<engine::Tweens>();

  const engine::Vec3 s = diamond.localScale();
  tweens.scale(diamond, engine::Vec3(s.x + plan.growth, s.y + plan.growth, s.z), 0.2f);
  const int dx = world.random().range(-200, 200);
  const int dy = world.random().range(-200, 200);
  tweens.localMove(diamond, plan.scatterCentre + engine::Vec3(float(dx), float(dy), 0), 0.3f);
  // Outlasts the 0.3 second scatter, leaving the diamond at rest for about 0.3 seconds.
  co_await engine::wait(0.6);

  // One random duration serves the shrink, the move and the wait, so they end together. Without a
  // target the steps after it still run.
  const float d = world.random().range(0.1f, 0.8f);
  if (plan.shrinkOnFlight) tweens.scale(diamond, engine::Vec3::one(), d);
  if (plan.target) tweens.move(diamond, plan.target->position(), d);
  else world.log().write(diamond.path() + ": the flying diamond has no target");
  co_await engine::wait(d);

  Vibration::Vibrate(world, 100);
  if (auto* sound = diamond.get<engine::SoundSource>()) sound->play();
  co_await engine::wait(plan.finalWait);
  world.destroy(&diamond);
}

}  // namespace game
