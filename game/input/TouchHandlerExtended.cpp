/*
 * Keeps one dispatcher alive and connects listeners to it through five subscriptions, one per kind
 * of event. An entry is found again by the listener's address and its Operation number, so leaving
 * must use the same pairs as joining.
 */
#include "game/input/TouchHandlerExtended.h"

#include "engine/core/world.h"
#include "game/input/TouchHandlerInterface.h"

namespace game {

namespace {

enum Operation { Began, Stationary, Moved, Ended, Pressed };

}  // namespace

void TouchHandlerExtended::Init(engine::World& world) {
  if (!instance) world.create("[TouchHandler]")->add<TouchHandlerExtended>();
}

void TouchHandlerExtended::onCreated() {
  if (instance && instance.get() != this) {
    // The whole object goes, not just this component, and the early return keeps the first
    // dispatcher registered.
    world().destroy(&object());
    return;
  }
  instance = this;
  world().dontDestroyOnLoad(&object());
}

void TouchHandlerExtended::setTouchHandlerInterface(TouchHandlerInterface& l) {
  const engine::Ref<TouchHandlerInterface> who = &l;
  // Each call goes through a weak reference: a listener that is gone is not called.
  auto to = [who](void (TouchHandlerInterface::*op)(int, engine::Vec2)) {
    // The closure copies the reference and the method pointer, so it stays valid after this method
    // returns; the call still reaches the listener's own override.
    return [who, op](int id, engine::Vec2 p) {
      if (who) (who.get()->*op)(id, p);
    };
  };
  // Joining is not checked for duplicates: a listener that joins twice gets each event twice, and
  // one removal takes off one entry per list.
  touchBegan.subscribe({&l, Began, to(&TouchHandlerInterface::onTouchBegan)});
  touchStationary.subscribe({&l, Stationary, to(&TouchHandlerInterface::ontouchStationary)});
  touchMoved.subscribe({&l, Moved, to(&TouchHandlerInterface::onTouchMoved)});
  touchEnded.subscribe({&l, Ended, to(&TouchHandlerInterface::onTouchEnded)});
  touchPressed.subscribe({&l, Pressed, to(&TouchHandlerInterface::onTouchPressed)});
}

void TouchHandlerExtended::removeTouchHandlerInterface(TouchHandlerInterface& l) {
  touchBegan.unsubscribe(&l, Began);
  touchStationary.unsubscribe(&l, Stationary);
  touchMoved.unsubscribe(&l, Moved);
  touchEnded.unsubscribe(&l, Ended);
  touchPressed.unsubscribe(&l, Pressed);
}

}  // namespace game
