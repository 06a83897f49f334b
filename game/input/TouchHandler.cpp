/*
 * Adds one direct listener to the shared dispatch. The first instance, from Init or from a scene,
 * registers itself; tellListener then forwards an event once the callbacks and subscriber lists
 * have had it.
 */
#include "game/input/TouchHandler.h"

#include "engine/core/world.h"
#include "game/input/TouchHandlerInterface.h"

namespace game {

void TouchHandler::reflect(engine::Reflect<TouchHandler>& r) {
  r.FIZZ_FIELD(TouchHandler::multitouch);
  reflectCommon(r);
}

void TouchHandler::Init(engine::World& world) {
  if (!instance) world.create("[TouchHandler]")->add<TouchHandler>();
}

void TouchHandler::onCreated() {
  // A later dispatcher leaves the registration as it is and stays on its object, unregistered.
  if (!instance) instance = this;
}

void TouchHandler::setTouchHandlerInterface(TouchHandlerInterface* listener) { touchHandlerInterface = listener; }

void TouchHandler::tellListener(engine::TouchPhase phase, int id, engine::Vec2 p) {
  if (!touchHandlerInterface) return;
  TouchHandlerInterface& l = *touchHandlerInterface;
  switch (phase) {
    case engine::TouchPhase::Began: l.onTouchBegan(id, p); break;
    case engine::TouchPhase::Moved: l.onTouchMoved(id, p); break;
    case engine::TouchPhase::Ended: l.onTouchEnded(id, p); break;
    default: break;
  }
}

}  // namespace game
