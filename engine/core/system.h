#pragma once

namespace engine {

class SceneObject;
class Component;

// A part of the engine that the world drives at fixed points of its loop
// (physics, tweens, the interface). Owned by the world.
class System {
 public:
  virtual ~System() = default;
  virtual void physicsStep(float /*dt*/) {}                       // after the components' physics-step callbacks
  virtual void afterSequences(float /*dt*/, float /*realDt*/) {}  // tween stage
  virtual void frameStart() {}                                    // after input is sampled
  virtual void componentDestroyed(Component&) {}
  virtual void objectDestroyed(SceneObject&) {}
};

}  // namespace engine
