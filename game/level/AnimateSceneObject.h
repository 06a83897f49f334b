#pragma once
// A tween set up in the scene: a move along x or y (swinging around the start
// point with a back-and-forth loop), a turn about z or a uniform scale, with
// its easing, loops, delay and whether it plays at once. Interface controls
// and animation events restart it with Play and hold it with Pause.
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace game {

class AnimateSceneObject : public engine::Component {
  FIZZ_COMPONENT(AnimateSceneObject)
  static void reflect(engine::Reflect<AnimateSceneObject>& r);

  enum class TypeAnimation { Transition, Rotation, Scale };
  enum class OrientationType { X, Y };

  TypeAnimation typeAnimation = TypeAnimation::Transition;
  engine::Ease ease = engine::kDefaultEase;
  float duration = 0;  // seconds of the main tween
  float delay = 0;     // seconds before the main tween, when above 0
  bool repeat = false;
  bool playInit = true;         // false: the main tween waits, paused, for Play
  bool infinite = false;        // with repeat: loop forever
  int loops = 2;                // with repeat and not infinite
  bool localAnimation = false;  // move in the parent's coordinates
  engine::LoopType loopType = engine::LoopType::Restart;
  bool invertedInit = false;  // move or turn the negative way first
  float transitionRange = 0;  // full travel of the move, units
  OrientationType transitionOrientation = OrientationType::X;
  float scale = 1.5f;       // uniform target scale
  float rotationRange = 0;  // degrees of the turn
  engine::RotateMode rotateMode = engine::RotateMode::Fast;
  engine::Tween tweener;  // the main tween

  void Play();  // from the beginning, delay included; kept after it completes
  void Pause();
  void setCofig();  // configures the main tween (a name the scenes use)

  void onFirstFrame() override;

 private:
  void startTransition();
  float sign() const { return invertedInit ? -1.0f : 1.0f; }
};

}  // namespace game
