/*
 * Records in the coroutine's promise what ends a wait, for World::runSequences to test on later
 * frames before it resumes the coroutine.
 */
#include "engine/core/sequence.h"

#include "engine/core/world.h"

namespace engine {

void SequenceWait::await_suspend(Sequence::Handle h) const {
  auto& p = h.promise();
  const Time& t = p.world->time();
  p.wait = kind;
  p.fromFrame = t.frameCount;
  p.condition = condition;
  if (kind == WaitKind::GameTime) p.until = t.time + seconds;
  else if (kind == WaitKind::RealTime) p.until = t.realtime + seconds;
}

}  // namespace engine
