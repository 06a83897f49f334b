#pragma once
// A hold control: raises onPress when a pointer goes down over it and
// onRelease when that pointer comes up, wherever it is then, or when the
// control goes away while held. A button clicks on release; this one cares
// how long it is held.
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/ui/scene_event.h"

namespace engine {

class PressEvents : public Component {
  FIZZ_COMPONENT(PressEvents)
  static void reflect(Reflect<PressEvents>& r);

  SceneEvent onPress;
  SceneEvent onRelease;

  bool isHeld() const { return held_; }
  void press();    // by the Interface; nothing when already held
  void release();  // nothing when not held

  void onCreated() override;
  void onDisabled() override;

 private:
  bool held_ = false;
};

}  // namespace engine
