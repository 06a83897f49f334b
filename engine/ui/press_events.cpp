#include "engine/ui/press_events.h"

#include "engine/core/world.h"
#include "engine/ui/interface.h"

namespace engine {

void PressEvents::reflect(Reflect<PressEvents>& r) {
  r.FIZZ_FIELD(PressEvents::onPress).FIZZ_FIELD(PressEvents::onRelease);
}

void PressEvents::onCreated() { world().system<Interface>(); }

void PressEvents::press() {
  if (held_) return;
  held_ = true;
  onPress.invoke(world());
}

void PressEvents::release() {
  if (!held_) return;
  held_ = false;
  onRelease.invoke(world());
}

// A hold must end even when its control is hidden under the finger.
void PressEvents::onDisabled() { release(); }

}  // namespace engine
