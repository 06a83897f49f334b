#pragma once
// The first-time tutorial over the course: a finger presses the screen and
// holds while the caption says to hold, then lifts while it says to let go,
// over and over until the panel hides. Driven from the frame, so it leaves no
// sequence or tween behind when the panel goes.
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Text;
}

namespace game {

class TutorialHand : public engine::Component {
  FIZZ_COMPONENT(TutorialHand)
  static void reflect(engine::Reflect<TutorialHand>& r);

  engine::Ref<engine::SceneObject> hand;  // the finger's picture
  engine::Ref<engine::Text> caption;
  std::string holdCaption;     // shown while the finger is down
  std::string releaseCaption;  // shown while it is up
  float pressDepth = 40;       // how far the finger moves down to press, interface units
  float holdSeconds = 1.2f;
  float releaseSeconds = 1;

  void onCreated() override;
  void onEnabled() override;
  void onFrame() override;

 private:
  engine::Vec3 up_;   // the finger's place when lifted
  double start_ = 0;  // game time of the first press
};

}  // namespace game
