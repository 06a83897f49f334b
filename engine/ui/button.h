#pragma once
#include <functional>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/scene_event.h"

namespace engine {

// A control that is clicked when a pointer is pressed over it and released
// over it again, as on a phone: press on one control, release on another and
// neither is clicked. The Interface system does the pointer work; a graphic
// on the button's object or below it is what the pointer hits.
class Button : public Component {
  FIZZ_COMPONENT(Button)
  static void reflect(Reflect<Button>& r);

  bool interactable = true;
  SceneEvent onClick;  // bound in the scene; raised before the listeners

  void addListener(std::function<void()> listener);
  void removeAllListeners();
  void click();  // what a click does: onClick, then the listeners in order (nothing when not interactable)
  bool isPressed() const { return pressed_; }

  void onCreated() override;
  void onDisabled() override;

 private:
  friend class Interface;
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

}  // namespace engine
