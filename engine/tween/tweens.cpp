/*
 * Makes tweens and runs them once a frame. The helpers build a TweenDef and pass it to one of the
 * two start methods, which bind the target and let add register the state in tweens_ and return a
 * handle to that same state. Operations by id or target go through forEachLive and the handle's
 * own methods. Killing a single tween only marks its state; afterSequences skips marked states,
 * advances the others and removes the marked ones at its end.
 */
#include "engine/tween/tweens.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"

namespace engine {

Tween Tweens::add(std::shared_ptr<TweenState> s) {
  s->world = &world_;
  s->bornFrame = world_.time().frameCount;
  s->playing = !s->def.paused;
  tweens_.push_back(s);
  return Tween(std::move(s));
}

Tween Tweens::start(SceneObject& target, TweenDef def) {
  if (def.property == TweenProperty::FieldOfView) {
    world_.log().write("A field-of-view tween needs a camera, not the object " + target.path());
    // The empty handle ignores chained setters, so callers need no check.
    return {};
  }
  auto s = std::make_shared<TweenState>();
  s->def = std::move(def);
  s->object = &target;
  return add(std::move(s));
}

Tween Tweens::start(Camera& camera, TweenDef def) {
  def.property = TweenProperty::FieldOfView;
  def.axis = Axis::All;
  auto s = std::make_shared<TweenState>();
  s->def = std::move(def);
  s->camera = &camera;
  // Lets kill by target and activeCountUnder find the tween through the camera's object.
  s->object = &camera.object();
  return add(std::move(s));
}

namespace {
TweenDef def(TweenProperty property, Vec3 to, float duration, Axis axis = Axis::All) {
  TweenDef d;
  d.property = property;
  d.to = to;
  d.duration = duration;
  d.axis = axis;
  return d;
}
Vec3 onAxis(Axis axis, float value) {
  Vec3 v;
  // Y and 3 put 3 at index 1; writeVector uses just that component.
  if (axis != Axis::All) v[static_cast<int>(axis) - 1] = value;
  return v;
}
}  // namespace

Tween Tweens::move(SceneObject& t, Vec3 to, float duration) {
  return start(t, def(TweenProperty::Position, to, duration));
}
Tween Tweens::moveAxis(SceneObject& t, Axis axis, float to, float duration) {
  return start(t, def(TweenProperty::Position, onAxis(axis, to), duration, axis));
}
Tween Tweens::localMove(SceneObject& t, Vec3 to, float duration) {
  return start(t, def(TweenProperty::LocalPosition, to, duration));
}
Tween Tweens::localMoveAxis(SceneObject& t, Axis axis, float to, float duration) {
  return start(t, def(TweenProperty::LocalPosition, onAxis(axis, to), duration, axis));
}
Tween Tweens::scale(SceneObject& t, Vec3 to, float duration) {
  return start(t, def(TweenProperty::Scale, to, duration));
}
Tween Tweens::rotate(SceneObject& t, Vec3 euler, float duration, RotateMode mode) {
  TweenDef d = def(TweenProperty::Rotation, euler, duration);
  d.rotateMode = mode;
  return start(t, std::move(d));
}
Tween Tweens::localRotate(SceneObject& t, Vec3 euler, float duration, RotateMode mode) {
  TweenDef d = def(TweenProperty::LocalRotation, euler, duration);
  d.rotateMode = mode;
  return start(t, std::move(d));
}
Tween Tweens::fieldOfView(Camera& camera, float to, float duration) {
  return start(camera, def(TweenProperty::FieldOfView, {to, 0, 0}, duration));
}

// The snapshot keeps the states alive and the loop valid while f changes tweens_. The killed check
// is made at each turn, so a tween killed by an earlier one's action is neither visited nor
// counted.
template <class F>
int Tweens::forEachLive(F&& f) {
  int n = 0;
  const auto snapshot = tweens_;  // f may run completion actions that make tweens
  for (const auto& s : snapshot) {
    if (s->killed) continue;
    if (f(s)) ++n;
  }
  return n;
}

int Tweens::kill(const std::string& id, bool complete) {
  return forEachLive([&](const std::shared_ptr<TweenState>& s) {
    if (s->def.id != id) return false;
    Tween(s).kill(complete);
    return true;
  });
}

int Tweens::kill(const SceneObject& target, bool complete) {
  return forEachLive([&](const std::shared_ptr<TweenState>& s) {
    if (s->object.get() != &target) return false;
    Tween(s).kill(complete);
    return true;
  });
}

int Tweens::pause(const std::string& id) {
  return forEachLive([&](const std::shared_ptr<TweenState>& s) {
    if (s->def.id != id) return false;
    Tween(s).pause();
    return true;
  });
}

int Tweens::play(const std::string& id) {
  return forEachLive([&](const std::shared_ptr<TweenState>& s) {
    if (s->def.id != id) return false;
    Tween(s).play();
    return true;
  });
}

int Tweens::restart(const std::string& id) {
  return forEachLive([&](const std::shared_ptr<TweenState>& s) {
    if (s->def.id != id) return false;
    Tween(s).restart();
    return true;
  });
}

void Tweens::killAll() {
  // Handles elsewhere share these states, so they are marked before the list lets go of them. No
  // completion action runs.
  for (const auto& s : tweens_) s->killed = true;
  tweens_.clear();
}

size_t Tweens::activeCountUnder(const SceneObject& root) const {
  size_t n = 0;
  for (const auto& s : tweens_) {
    if (s->killed) continue;
    for (const SceneObject* o = s->object.get(); o; o = o->parent())
      if (o == &root) {
        ++n;
        break;
      }
  }
  return n;
}

// A completed tween with autoKill off still counts.
size_t Tweens::activeCount() const {
  size_t n = 0;
  for (const auto& s : tweens_)
    if (!s->killed) ++n;
  return n;
}

void Tweens::afterSequences(float dt, float realDt) {
  const uint64_t frame = world_.time().frameCount;
  const size_t n = tweens_.size();  // tweens made by completion actions wait for the next frame
  // Indexes, not iterators, because an action may add tweens and reallocate the list; killAll in
  // an action may empty it, hence the second bound.
  for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
    // An own reference: the state must outlive its advance even if the list drops it.
    const std::shared_ptr<TweenState> s = tweens_[i];
    if (s->killed) continue;
    if (!s->targetAlive()) {
      s->killed = true;
      continue;
    }
    // A playing tween that is new or restarted still gets a zero step, so without a delay it reads
    // its start value this frame, and one of zero duration completes at once.
    const double step = s->bornFrame == frame ? 0.0 : (s->def.realtime ? realDt : dt);
    s->advance(step);
  }
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->killed; });
}

}  // namespace engine
