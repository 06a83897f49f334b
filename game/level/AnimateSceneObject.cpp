/*
 * Builds a tween on the first frame from the fields set in the scene. Scale and rotation make and
 * configure the main tween at once; a transition runs a shorter opening move, whose completion
 * makes the main one. setCofig gives each main tween the same settings, and Play and Pause act on
 * what tweener holds.
 */
#include "game/level/AnimateSceneObject.h"

#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace game {

namespace {

const std::vector<std::string>& typeNames() {
  static const std::vector<std::string> names{"Transition", "Rotation", "Scale"};
  return names;
}

const std::vector<std::string>& orientationNames() {
  static const std::vector<std::string> names{"X", "Y"};
  return names;
}

}  // namespace

void AnimateSceneObject::reflect(engine::Reflect<AnimateSceneObject>& r) {
  using A = AnimateSceneObject;
  r.FIZZ_FIELD(A::typeAnimation, typeNames())
      .FIZZ_FIELD(A::ease, engine::easeNames())
      .FIZZ_FIELD(A::duration)
      .FIZZ_FIELD(A::delay)
      .FIZZ_FIELD(A::repeat)
      .FIZZ_FIELD(A::playInit)
      .FIZZ_FIELD(A::infinite)
      .FIZZ_FIELD(A::loops)
      .FIZZ_FIELD(A::localAnimation)
      .FIZZ_FIELD(A::loopType, engine::loopTypeNames())
      .FIZZ_FIELD(A::invertedInit)
      .FIZZ_FIELD(A::transitionRange)
      .FIZZ_FIELD(A::transitionOrientation, orientationNames())
      .FIZZ_FIELD(A::scale)
      .FIZZ_FIELD(A::rotationRange)
      .FIZZ_FIELD(A::rotateMode, engine::rotateModeNames());
  r.op("Play", &A::Play).op("Pause", &A::Pause);
}

void AnimateSceneObject::onFirstFrame() {
  auto& tweens = world().system<engine::Tweens>();
  switch (typeAnimation) {
    case TypeAnimation::Scale:
      tweener = tweens.scale(object(), {scale, scale, scale}, duration);
      setCofig();
      break;
    case TypeAnimation::Rotation: {
      // The turn starts from the object's own angle about z.
      const float from = object().eulerAngles().z;
      // From 30 degrees with a range of 90 the target is 120, or -60 when inverted. The target's x
      // and y angles are 0.
      tweener = tweens.rotate(object(), {0, 0, from + sign() * rotationRange}, duration, rotateMode);
      setCofig();
      break;
    }
    case TypeAnimation::Transition: startTransition(); break;
  }
}

// Half the travel one way first, then the main tween covers the whole travel
// back: with a back-and-forth loop the object swings around where it started.
void AnimateSceneObject::startTransition() {
  auto& tweens = world().system<engine::Tweens>();
  const engine::Axis axis = transitionOrientation == OrientationType::X ? engine::Axis::X : engine::Axis::Y;
  const int i = transitionOrientation == OrientationType::X ? 0 : 1;
  auto coordinate = [this, i] { return (localAnimation ? object().localPosition() : object().position())[i]; };
  auto moveTo = [this, &tweens, axis](float to, float seconds) {
    return localAnimation ? tweens.localMoveAxis(object(), axis, to, seconds)
                          : tweens.moveAxis(object(), axis, to, seconds);
  };
  // The completion handler runs later, so it checks this reference before it touches the object.
  const engine::Ref<engine::SceneObject> self = &object();
  // Example: from 10 with a range of 4 and a duration of 2, the opening move reaches 12 in 1
  // second; the main tween then goes to 8 in 2 seconds.
  const float half = coordinate() + sign() * transitionRange * 0.5f;
  // The opening move gets only the easing; delay, loops and the paused start apply to the main
  // tween. Until this completes, tweener does not hold the moving tween, so Play and Pause do not
  // reach it.
  moveTo(half, duration * 0.5f).setEase(ease).onComplete([this, self, coordinate, moveTo] {
    if (!self) return;
    // The coordinate is read again here, so the main tween measures its travel from where the
    // object is now.
    tweener = moveTo(coordinate() - sign() * transitionRange, duration);
    setCofig();
  });
}

void AnimateSceneObject::setCofig() {
  tweener.setEase(ease);
  // A loop count of -1 means endless. Without repeat, both loops and loopType are ignored.
  if (repeat) tweener.setLoops(infinite ? -1 : loops, loopType);
  if (delay > 0) tweener.setDelay(delay);
  // Objects with the same name share this id.
  tweener.setId("general_" + object().name);
  if (!playInit) tweener.pause();
}

void AnimateSceneObject::Play() {
  tweener.play();
  // Set before the restart, so that the tween outlasts its completion and a later Play can run it
  // again.
  tweener.setAutoKill(false);
  tweener.restart();
}

void AnimateSceneObject::Pause() { tweener.pause(); }

}  // namespace game
