#pragma once
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {

// A particle effect. Headless keeps its state only (emitting or not, how
// often it was played and cleared); a backend simulates and draws the
// particles from these settings. Particles follow game time.
class ParticleEmitter : public Component {
  FIZZ_COMPONENT(ParticleEmitter)
  static void reflect(Reflect<ParticleEmitter>& r);

  Color startColor;
  float startSize = 0.2f;      // world units
  float startSpeed = 2.0f;     // world units per second
  float startLifetime = 1.0f;  // seconds
  float rate = 10.0f;          // particles per second while emitting
  int burst = 0;               // particles emitted at once by each play
  float duration = 1.0f;       // seconds of emission per play, unless looping
  bool looping = false;
  bool playOnAwake = false;  // play each time the emitter becomes enabled

  void play();   // starts emitting (again from the start)
  void stop();   // stops emitting; live particles run out
  void clear();  // removes live particles at once
  bool isEmitting() const;
  int playCount() const { return plays_; }
  int clearCount() const { return clears_; }

  void onEnabled() override;
  void onDisabled() override;

 private:
  bool emitting_ = false;
  double startedAt_ = 0;  // game clock at play
  int plays_ = 0;
  int clears_ = 0;
};

}  // namespace engine
