/*
 * Holds the receivers in a shared vector that is never changed in place. Joining and leaving pay
 * for a full copy, while dispatch copies just a pointer.
 */
#include "game/input/TouchSubscribers.h"

namespace game {

void TouchSubscribers::subscribe(TouchSubscriber s) {
  auto next = std::make_shared<std::vector<TouchSubscriber>>(list_ ? *list_ : std::vector<TouchSubscriber>{});
  next->push_back(std::move(s));
  list_ = std::move(next);
}

void TouchSubscribers::unsubscribe(const void* owner, int operation) {
  if (!list_) return;
  // Searches from the back: with entries A, B, A, removing A leaves A, B. The test runs before the
  // decrement, so the unsigned index ends cleanly at 0.
  for (size_t i = list_->size(); i-- > 0;) {
    const TouchSubscriber& s = (*list_)[i];
    if (s.owner != owner || s.operation != operation) continue;
    auto next = std::make_shared<std::vector<TouchSubscriber>>(*list_);
    next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
    list_ = std::move(next);
    return;
  }
}

void TouchSubscribers::dispatch(int touchFingerId, engine::Vec2 touchPosition) const {
  const auto held = list_;  // the list as it is now, kept alive through the calls
  if (!held) return;
  // A receiver unsubscribed during this loop is still called if its turn has yet to come.
  for (const TouchSubscriber& s : *held) s.call(touchFingerId, touchPosition);
}

}  // namespace game
