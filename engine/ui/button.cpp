/*
 * Runs a button's click, the scene-bound event first and then a copy of the listeners, skipping
 * empty ones.
 */
#include "engine/ui/button.h"

#include "engine/core/world.h"
#include "engine/ui/interface.h"

namespace engine {

void Button::reflect(Reflect<Button>& r) { r.FIZZ_FIELD(Button::interactable).FIZZ_FIELD(Button::onClick); }

void Button::addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

void Button::removeAllListeners() { listeners_.clear(); }

void Button::click() {
  if (!interactable) return;
  World& w = world();
  onClick.invoke(w);
  const auto listeners = listeners_;  // a listener may add or remove listeners
  for (const auto& l : listeners)
    if (l) l();
}

void Button::onCreated() { world().system<Interface>(); }

// Clears the button's own flag only; Interface holds a separate reference to the pressed button,
// which stays.
void Button::onDisabled() { pressed_ = false; }

}  // namespace engine
