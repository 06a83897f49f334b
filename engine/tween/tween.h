#pragma once
// One value animation: a property of a scene object (or a camera's field of
// view) moving from its value at the start towards a target over a duration.
// Tweens are made and run by the Tweens system; a Tween is a handle to one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace engine {

class SceneObject;
class Camera;
class World;

enum class TweenProperty { Position, LocalPosition, Scale, Rotation, LocalRotation, FieldOfView };
enum class Axis { All, X, Y, Z };  // which coordinates a position tween moves

// How a looping tween repeats: from the start each time, back and forth, or
// each loop continuing from where the last ended.
enum class LoopType { Restart, Yoyo, Incremental };

// How a rotation tween turns towards its Euler angles.
enum class RotateMode {
  Fast,           // the shortest way on each axis (the target is taken modulo 360)
  FastBeyond360,  // the angles are interpolated as given, so 0 -> 720 turns twice
  WorldAxisAdd,   // the angles are a turn added about the world axes
  LocalAxisAdd,   // the angles are a turn added about the object's own axes
};

const std::vector<std::string>& loopTypeNames();    // "Restart", "Yoyo", "Incremental"
const std::vector<std::string>& rotateModeNames();  // "Fast", "FastBeyond360", "WorldAxisAdd", "LocalAxisAdd"

// What to animate and how; change what differs from the defaults.
struct TweenDef {
  TweenProperty property = TweenProperty::Position;
  Axis axis = Axis::All;  // position kinds: one coordinate only; its target is that component of `to`
  Vec3 to;                // target; Euler degrees for rotations; `to.x` for a field of view
  float duration = 1.0f;  // seconds of one loop
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Fast;
  float delay = 0;  // seconds before the first loop; the start value is read when it ends
  std::string id;
  std::function<void()> onComplete;  // after the last loop, not when killed
  bool autoKill = true;              // dispose on completion (a disposed tween cannot restart)
  bool realtime = false;             // count real time instead of game time
  bool paused = false;               // created paused; play() starts it
};

// The system's record of one tween.
struct TweenState {
  TweenDef def;
  World* world = nullptr;
  Ref<SceneObject> object;
  Ref<Camera> camera;      // FieldOfView only
  double elapsed = 0;      // seconds since the start or the last restart, delay included
  uint64_t bornFrame = 0;  // frame of creation or restart: the tween counts from then on
  bool started = false;    // start value read
  bool playing = true;
  bool complete = false;
  bool killed = false;
  Vec3 from;  // start value (Euler degrees for rotations)
  Quat fromRotation;

  bool targetAlive() const;
  void advance(double dt);  // moves the clock and applies the value
  void applyStart();        // puts the target back at the start value, if read
  void finish();            // jumps to the end value, then completion as after the last loop
};

// A handle to a tween; empty or disposed handles ignore every call.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

  // Settings, before the tween starts.
  Tween& setEase(Ease e);
  Tween& setLoops(int count, LoopType type = LoopType::Restart);
  Tween& setDelay(float seconds);
  Tween& setId(std::string id);
  Tween& setAutoKill(bool on);
  Tween& setRealtime(bool on);
  Tween& setRotateMode(RotateMode mode);
  Tween& onComplete(std::function<void()> action);

  void play();
  void pause();
  void restart();                    // back to the start value and the beginning of the delay, playing
  void kill(bool complete = false);  // complete: jump to the end and run the completion action first

  bool isActive() const;   // not disposed
  bool isPlaying() const;  // active, not paused, not complete
  bool isComplete() const;
  float elapsed() const;  // seconds, delay included
  explicit operator bool() const { return isActive(); }

 private:
  std::shared_ptr<TweenState> s_;
};

}  // namespace engine
