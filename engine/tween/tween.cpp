/*
 * Reads, interpolates and writes the value a tween animates, and carries its clock from the delay
 * through the loops to completion. advance adds the time step, captures the start value once the
 * delay is over, turns the time into a loop and an eased fraction, and hands that progress to
 * applyProgress, which writes the target. The last loop's end and finish both go through
 * completeTween. Handles share their TweenState with the system, so a setter or kill acts on the
 * running tween. advance needs a live target, which its caller must check first.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"

namespace engine {

namespace {

constexpr double kEpsilon = 1e-9;  // clock slack, as for sequence waits

bool isRotation(TweenProperty p) { return p == TweenProperty::Rotation || p == TweenProperty::LocalRotation; }

// The value a tween animates, read from or written to its target as a Vec3
// (Euler degrees for rotations, x for a field of view).
Vec3 readVector(const TweenState& s) {
  SceneObject* o = s.object.get();
  switch (s.def.property) {
    case TweenProperty::Position: return o->position();
    case TweenProperty::LocalPosition: return o->localPosition();
    case TweenProperty::Scale: return o->localScale();
    case TweenProperty::Rotation: return o->eulerAngles();
    case TweenProperty::LocalRotation: return o->localEulerAngles();
    case TweenProperty::FieldOfView: return {s.camera->fieldOfView, 0, 0};
  }
  return {};
}

// Needs a single axis: X, Y and Z give 0, 1 and 2, while All would give -1.
int axisIndex(Axis a) { return static_cast<int>(a) - 1; }

void writeVector(TweenState& s, Vec3 v) {
  if (s.def.property == TweenProperty::FieldOfView) {
    s.camera->fieldOfView = v.x;
    return;
  }
  SceneObject* o = s.object.get();
  Vec3 value = v;
  if (s.def.axis != Axis::All) {
    // The other coordinates are read afresh on each write, so a tween on X leaves Y and Z free for
    // other code or tweens to move.
    value = readVector(s);
    value[axisIndex(s.def.axis)] = v[axisIndex(s.def.axis)];
  }
  switch (s.def.property) {
    case TweenProperty::Position: o->setPosition(value); break;
    case TweenProperty::LocalPosition: o->setLocalPosition(value); break;
    case TweenProperty::Scale: o->setLocalScale(value); break;
    default: break;
  }
}

void writeRotation(TweenState& s, Quat q) {
  if (s.def.property == TweenProperty::Rotation) s.object->setRotation(q);
  else s.object->setLocalRotation(q);
}

// fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270 becomes
// -90, -270 becomes 90, 540 becomes 180.
float shortestTurn(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// The change over one loop, in the units of `from`.
Vec3 loopDelta(const TweenState& s) {
  const Vec3 d = s.def.to - s.from;
  if (isRotation(s.def.property) && s.def.rotateMode == RotateMode::Fast)
    return {shortestTurn(d.x), shortestTurn(d.y), shortestTurn(d.z)};
  return d;
}

// Puts the target at progress p, in loops of the delta (0 = start, 1 = end of
// the first loop; incremental loops go beyond 1).
void applyProgress(TweenState& s, float p) {
  if (!isRotation(s.def.property)) {
    writeVector(s, s.from + loopDelta(s) * p);
    return;
  }
  switch (s.def.rotateMode) {
    case RotateMode::WorldAxisAdd: writeRotation(s, Quat::euler(s.def.to * p) * s.fromRotation); break;
    case RotateMode::LocalAxisAdd: writeRotation(s, s.fromRotation * Quat::euler(s.def.to * p)); break;
    // At 0 the captured quaternion goes back as it was, with no round trip through Euler angles.
    default: writeRotation(s, p == 0 ? s.fromRotation : Quat::euler(s.from + loopDelta(s) * p)); break;
  }
}

void captureStart(TweenState& s) {
  s.started = true;
  const bool add = s.def.rotateMode == RotateMode::WorldAxisAdd || s.def.rotateMode == RotateMode::LocalAxisAdd;
  if (isRotation(s.def.property)) {
    s.fromRotation = s.def.property == TweenProperty::Rotation ? s.object->rotation() : s.object->localRotation();
    s.from = add ? Vec3{} : readVector(s);
  } else {
    s.from = readVector(s);
  }
}

// Progress at the end of the last loop.
float finalProgress(const TweenState& s) {
  // An endless tween can be finished early and then counts as one loop. Yoyo ends back at the
  // start after 2 loops and at the target after 3; three Incremental loops end at 3.
  const int loops = s.def.loops < 1 ? 1 : s.def.loops;
  switch (s.def.loopType) {
    case LoopType::Restart: return 1;
    case LoopType::Yoyo: return loops % 2 == 1 ? 1.0f : 0.0f;
    case LoopType::Incremental: return static_cast<float>(loops);
  }
  return 1;
}

void completeTween(TweenState& s) {
  applyProgress(s, finalProgress(s));
  // The flags are set before the action, so that it sees a finished tween and can restart it if
  // autoKill is off.
  s.complete = true;
  s.playing = false;
  if (s.def.autoKill) s.killed = true;
  // The action may make or kill tweens, this one included; run it last.
  if (s.def.onComplete) {
    // A copy keeps the function alive if the action sets another one on this tween.
    const auto action = s.def.onComplete;
    action();
  }
}

}  // namespace

const std::vector<std::string>& loopTypeNames() {
  static const std::vector<std::string> names{"Restart", "Yoyo", "Incremental"};
  return names;
}

const std::vector<std::string>& rotateModeNames() {
  static const std::vector<std::string> names{"Fast", "FastBeyond360", "WorldAxisAdd", "LocalAxisAdd"};
  return names;
}

// ---- TweenState -------------------------------------------------------------

bool TweenState::targetAlive() const {
  return def.property == TweenProperty::FieldOfView ? static_cast<bool>(camera) : static_cast<bool>(object);
}

void TweenState::advance(double dt) {
  if (killed || complete || !playing) return;
  elapsed += dt;
  if (elapsed + kEpsilon < def.delay) return;
  if (!started) captureStart(*this);
  const double t = elapsed - def.delay;
  const double d = def.duration;
  // A zero duration ends as soon as the delay is over, even when endless, and never reaches the
  // divisions below. Otherwise a duration of 2 with 3 loops ends at t = 6.
  if (d <= 0 || (def.loops >= 0 && t + kEpsilon >= d * (def.loops < 1 ? 1 : def.loops))) {
    completeTween(*this);
    return;
  }
  // With d = 2 and t = 5 this is loop 2 at fraction 0.5. The slack can put a t just under a loop
  // boundary into the next loop, which makes the remainder slightly negative, hence the max.
  const double loop = std::floor((t + kEpsilon) / d);
  const float f = static_cast<float>(std::max(0.0, (t - loop * d) / d));
  const bool odd = static_cast<long long>(loop) % 2 == 1;
  float p = 0;
  switch (def.loopType) {
    case LoopType::Restart: p = evaluate(def.ease, f); break;
    case LoopType::Yoyo: p = evaluate(def.ease, odd ? 1 - f : f); break;
    case LoopType::Incremental: p = static_cast<float>(loop) + evaluate(def.ease, f); break;
  }
  applyProgress(*this, p);
}

// started stays set, so a restarted tween runs again from the value first captured, not from where
// the target is now.
void TweenState::applyStart() {
  if (started && targetAlive()) applyProgress(*this, 0);
}

void TweenState::finish() {
  if (killed || !targetAlive()) return;
  if (!started) captureStart(*this);
  completeTween(*this);
}

// ---- Tween ------------------------------------------------------------------

Tween& Tween::setEase(Ease e) {
  if (s_) s_->def.ease = e;
  return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
  if (s_) {
    s_->def.loops = count;
    s_->def.loopType = type;
  }
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  if (s_) s_->def.delay = seconds;
  return *this;
}

Tween& Tween::setId(std::string id) {
  if (s_) s_->def.id = std::move(id);
  return *this;
}

Tween& Tween::setAutoKill(bool on) {
  if (s_) s_->def.autoKill = on;
  return *this;
}

Tween& Tween::setRealtime(bool on) {
  if (s_) s_->def.realtime = on;
  return *this;
}

Tween& Tween::setRotateMode(RotateMode mode) {
  if (s_) s_->def.rotateMode = mode;
  return *this;
}

Tween& Tween::onComplete(std::function<void()> action) {
  if (s_) s_->def.onComplete = std::move(action);
  return *this;
}

void Tween::play() {
  if (isActive() && !s_->complete) s_->playing = true;
}

void Tween::pause() {
  if (isActive()) s_->playing = false;
}

void Tween::restart() {
  if (!isActive()) return;
  s_->applyStart();
  s_->elapsed = 0;
  s_->complete = false;
  s_->playing = true;
  // Counts the tween as new, so Tweens gives it a zero step if it is still to run this frame.
  s_->bornFrame = s_->world->time().frameCount;
}

void Tween::kill(bool completeFirst) {
  if (!isActive()) return;
  if (completeFirst && !s_->complete) s_->finish();
  // Set even if autoKill is off or the completion action restarted the tween.
  s_->killed = true;
}

bool Tween::isActive() const { return s_ && !s_->killed; }
bool Tween::isPlaying() const { return isActive() && s_->playing && !s_->complete; }
bool Tween::isComplete() const { return s_ && s_->complete; }
float Tween::elapsed() const { return s_ ? static_cast<float>(s_->elapsed) : 0.0f; }

}  // namespace engine
