#pragma once
#include <cstdint>

namespace engine {

// Clocks of one world. Game time follows the time scale; real time does not.
struct Time {
  float deltaTime = 0;          // this frame's game-time step (the physics step inside physics callbacks)
  float unscaledDeltaTime = 0;  // this frame's real-time step
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  double time = 0;          // game clock, seconds
  double realtime = 0;      // real clock, seconds since the world started
  uint64_t frameCount = 0;  // frames begun so far
  int maxStepsPerFrame = 5;
  bool inPhysicsStep = false;
};

}  // namespace engine
