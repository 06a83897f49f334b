#pragma once
// The multi-listener touch dispatcher: one shared instance, kept across scene
// loads, whose subscriber lists any number of listeners join.
#include "engine/core/reflect.h"
#include "game/input/TouchDispatcher.h"

namespace engine {
class World;
}

namespace game {

class TouchHandlerExtended : public TouchDispatcher {
  FIZZ_COMPONENT(TouchHandlerExtended)
  static void reflect(engine::Reflect<TouchHandlerExtended>& r) { reflectCommon(r); }

  static inline engine::Ref<TouchHandlerExtended> instance;  // the registered dispatcher

  // Makes a dispatcher on a new object "[TouchHandler]" when none is registered.
  static void Init(engine::World& world);
  // The listener's five operations join (or leave) the five lists.
  void setTouchHandlerInterface(TouchHandlerInterface& listener);
  void removeTouchHandlerInterface(TouchHandlerInterface& listener);

  // The first registers itself and outlives scene loads; a later one removes its object.
  void onCreated() override;
};

}  // namespace game
