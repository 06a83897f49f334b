/*
 * Keeps emission as a flag and a start time on the game clock; whether the duration has run out is
 * worked out on each query, so nothing has to tick.
 */
#include "engine/media/particle_emitter.h"

#include "engine/core/world.h"

namespace engine {

void ParticleEmitter::reflect(Reflect<ParticleEmitter>& r) {
  r.FIZZ_FIELD(ParticleEmitter::startColor)
      .FIZZ_FIELD(ParticleEmitter::startSize)
      .FIZZ_FIELD(ParticleEmitter::startSpeed)
      .FIZZ_FIELD(ParticleEmitter::startLifetime)
      .FIZZ_FIELD(ParticleEmitter::rate)
      .FIZZ_FIELD(ParticleEmitter::burst)
      .FIZZ_FIELD(ParticleEmitter::duration)
      .FIZZ_FIELD(ParticleEmitter::looping)
      .FIZZ_FIELD(ParticleEmitter::playOnAwake)
      .op("Play", &ParticleEmitter::play)
      .op("Stop", &ParticleEmitter::stop)
      .op("Clear", &ParticleEmitter::clear);
}

void ParticleEmitter::play() {
  emitting_ = true;
  // Playing while already emitting restarts the duration and counts as another play.
  startedAt_ = world().time().time;
  ++plays_;
}

void ParticleEmitter::stop() { emitting_ = false; }

void ParticleEmitter::clear() { ++clears_; }

bool ParticleEmitter::isEmitting() const {
  if (!emitting_) return false;
  // emitting_ stays true once the duration is over, so turning looping on later resumes emission.
  // The 1e-9 absorbs clock rounding: with duration 1, an elapsed 0.9999999999 counts as finished.
  return looping || world().time().time - startedAt_ + 1e-9 < duration;
}

void ParticleEmitter::onEnabled() {
  if (playOnAwake) play();
}

void ParticleEmitter::onDisabled() { stop(); }

}  // namespace engine
