/*
 * Keeps one State per emitter between frames and compares the emitter's play and clear counts with
 * the ones it last acted on. Each update clears first, then spawns the burst and the particles
 * owed by the rate, moves and ages them, drops the expired ones and appends the rest to out. An
 * emitter missing from active loses its particles but keeps its State.
 */
#include "engine/render/particle_simulator.h"

#include <algorithm>
#include <cmath>

namespace engine {

float ParticleSimulator::random01() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return float(seed_ & 0xFFFFFF) / float(0x1000000);
}

// Particles leave along the emitter's forward axis, spread over a 25 degree cone.
void ParticleSimulator::spawn(State& s, const ParticleEmitter& e, int count) {
  const SceneObject& o = e.object();
  const Vec3 origin = o.position();
  const Quat rotation = o.rotation();
  for (int i = 0; i < count && s.live.size() < kMaxPerEmitter; ++i) {
    // The square root pushes angles outwards so that particles don't crowd the axis: a draw of
    // 0.25 gives 12.5 degrees, not 6.25.
    const float angle = 25.0f * kDeg2Rad * std::sqrt(random01());
    const float around = 2 * kPi * random01();
    const Vec3 dir{std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle)};
    s.live.push_back({origin, rotation * dir * e.startSpeed, 0, std::max(0.01f, e.startLifetime)});
  }
}

void ParticleSimulator::update(const std::vector<const ParticleEmitter*>& active, float dt,
                               std::vector<Particle>& out) {
  std::erase_if(states_, [](const State& s) { return !s.emitter; });  // destroyed
  for (State& s : states_) s.seen = false;
  for (const ParticleEmitter* e : active) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](const State& s) { return s.emitter.get() == e; });
    if (it == states_.end()) {
      states_.push_back({});
      it = states_.end() - 1;
      it->emitter = const_cast<ParticleEmitter*>(e);
    }
    State& s = *it;
    s.seen = true;
    if (!e->enabled()) {
      s.live.clear();
      continue;
    }
    // Clearing comes before the burst, so a clear and a play within one frame leave the new burst
    // alive.
    if (e->clearCount() != s.clears) s.live.clear();
    s.clears = e->clearCount();
    if (e->playCount() != s.plays) {
      s.owed = 0;
      spawn(s, *e, e->burst);
    }
    s.plays = e->playCount();
    if (e->isEmitting()) {
      // The fraction carries over: at rate 50 and 60 frames a second, 0.83 spawns nothing, then
      // 1.67 spawns one and leaves 0.67.
      s.owed += double(e->rate) * dt;
      const int now = int(s.owed);
      s.owed -= now;
      spawn(s, *e, now);
    }
    for (Live& p : s.live) {
      p.age += dt;
      p.position += p.velocity * dt;
    }
    std::erase_if(s.live, [](const Live& p) { return p.age >= p.life; });
    // Each particle fades and shrinks a little towards the end of its life.
    for (const Live& p : s.live) {
      const float t = p.age / p.life;
      Color c = e->startColor;
      c.a *= 1.0f - t * t;
      out.push_back({p.position, e->startSize * (1.0f - 0.4f * t), c});
    }
  }
  for (State& s : states_)
    if (!s.seen) s.live.clear();
}

}  // namespace engine
