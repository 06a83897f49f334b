/*
 * Ties a listener's life to the shared dispatcher: it joins on its first frame, and on destruction
 * it leaves the lists and gives up its claimed finger.
 */
#include "game/input/TouchHandlerInterface.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/interface.h"
#include "game/input/TouchHandlerExtended.h"

namespace game {

bool TouchHandlerInterface::isPointerOverUIObject() const {
  const engine::World& w = world();
  auto* ui = w.findSystem<engine::Interface>();
  // Without an interface system the answer is false.
  return ui && !ui->raycast(w.input().pointerPosition()).empty();
}

void TouchHandlerInterface::onFirstFrame() {
  TouchHandlerExtended::Init(world());
  if (TouchHandlerExtended::instance) TouchHandlerExtended::instance->setTouchHandlerInterface(*this);
}

void TouchHandlerInterface::onDestroyed() {
  if (TouchHandlerExtended::instance) TouchHandlerExtended::instance->removeTouchHandlerInterface(*this);
  // Only the first matching claim is erased; an id that is not in the list changes nothing.
  const auto it = std::find(fingerIds.begin(), fingerIds.end(), actualTouchFingerId);
  if (it != fingerIds.end()) fingerIds.erase(it);
}

}  // namespace game
