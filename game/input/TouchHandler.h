#pragma once
// The single-listener touch dispatcher: one callback per kind, subscriber
// lists, and one listener told of began, moved and ended; with `multitouch`
// off only the finger with id 0 (and the mouse) is read.
#include "engine/core/reflect.h"
#include "game/input/TouchDispatcher.h"

namespace engine {
class World;
}

namespace game {

class TouchHandler : public TouchDispatcher {
  FIZZ_COMPONENT(TouchHandler)
  static void reflect(engine::Reflect<TouchHandler>& r);

  bool multitouch = false;  // every finger; off: the finger with id 0 only
  static inline engine::Ref<TouchHandler> instance;

  // Makes a dispatcher on a new object "[TouchHandler]" when none is
  // registered; the first one made or placed in a scene is registered.
  static void Init(engine::World& world);
  void setTouchHandlerInterface(TouchHandlerInterface* listener);  // null clears it

  void onCreated() override;

 protected:
  bool takes(int touchFingerId) const override { return touchFingerId == 0 || multitouch; }
  void tellListener(engine::TouchPhase phase, int touchFingerId, engine::Vec2 touchPosition) override;
};

}  // namespace game
