#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/media/particle_emitter.h"
#include "engine/render/draw_list.h"

namespace engine {

// Simulates the particles of every emitter in the world from its settings and
// its play / clear counts. It draws its own random numbers, so showing
// particles never changes the game's random sequence.
class ParticleSimulator {
 public:
  // Advances by dt seconds of game time and appends the live particles.
  // active: the emitters whose objects are active in the hierarchy, in scene
  // order; the particles of any other emitter are gone, and its counts wait
  // for it to come back.
  void update(const std::vector<const ParticleEmitter*>& active, float dt, std::vector<Particle>& out);

  static constexpr size_t kMaxPerEmitter = 400;

 private:
  struct Live {
    Vec3 position, velocity;
    float age, life;
  };
  struct State {
    Ref<ParticleEmitter> emitter;
    int plays = 0, clears = 0;
    double owed = 0;  // particles due but not yet spawned
    std::vector<Live> live;
    bool seen = false;
  };
  void spawn(State& s, const ParticleEmitter& e, int count);
  float random01();

  std::vector<State> states_;
  uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace engine
