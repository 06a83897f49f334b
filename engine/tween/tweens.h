#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/tween/tween.h"

namespace engine {

class World;
class SceneObject;
class Camera;

// Runs every tween of a world, once a frame after the timed sequences, in
// the order they were made. A tween made during a frame starts counting at
// the next one (so one of duration d made at game time T ends at T + d,
// like a wait). Game-time tweens stand still at time scale 0. A tween whose
// target is destroyed stops without its completion action.
// Get it with world.system<Tweens>().
class Tweens : public System {
 public:
  explicit Tweens(World& world) : world_(world) {}

  Tween start(SceneObject& target, TweenDef def);  // every property but FieldOfView
  Tween start(Camera& camera, TweenDef def);       // FieldOfView

  Tween move(SceneObject& target, Vec3 to, float duration);
  Tween moveAxis(SceneObject& target, Axis axis, float to, float duration);
  Tween localMove(SceneObject& target, Vec3 to, float duration);
  Tween localMoveAxis(SceneObject& target, Axis axis, float to, float duration);
  Tween scale(SceneObject& target, Vec3 to, float duration);
  Tween rotate(SceneObject& target, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
  Tween localRotate(SceneObject& target, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
  Tween fieldOfView(Camera& camera, float to, float duration);

  // By identifier or target (a camera's object counts as its target); each
  // returns how many tweens it touched.
  int kill(const std::string& id, bool complete = false);
  int kill(const SceneObject& target, bool complete = false);
  int pause(const std::string& id);
  int play(const std::string& id);
  int restart(const std::string& id);
  void killAll();

  size_t activeCount() const;                              // tweens not yet disposed
  size_t activeCountUnder(const SceneObject& root) const;  // of those, the ones on root or below it

  void afterSequences(float dt, float realDt) override;

 private:
  Tween add(std::shared_ptr<TweenState> s);
  template <class F>
  int forEachLive(F&& f);

  World& world_;
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
