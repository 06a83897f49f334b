#pragma once
// Turns the interface button on its object into an on/off switch: each tap
// flips the state, swaps the picture and raises eventOn or eventOff.
#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/ui/scene_event.h"

namespace engine {
class Image;
class Picture;
}  // namespace engine

namespace game {

class TogglePro : public engine::Component {
  FIZZ_COMPONENT(TogglePro)
  static void reflect(engine::Reflect<TogglePro>& r);

  engine::Picture* onSprite = nullptr;
  engine::Picture* offSprite = nullptr;
  engine::SceneEvent eventOn;
  engine::SceneEvent eventOff;

  void Switch();
  // Shows a state kept elsewhere (a saved setting) without raising an event.
  void showState(bool isOn);
  bool isOn() const { return on; }

  void onFirstFrame() override;

 private:
  void showPicture();
  bool on = true;
  engine::Ref<engine::Image> sprite;
};

}  // namespace game
