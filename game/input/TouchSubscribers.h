#pragma once
// The receivers of one kind of touch event: an ordered list that is replaced
// as a whole on every change, so a dispatch in progress goes on with the list
// it started with, whatever its receivers subscribe or unsubscribe.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace game {

// One receiver: who subscribed it and which of its operations (to find it
// again when it unsubscribes), and what to call.
struct TouchSubscriber {
  const void* owner = nullptr;
  int operation = 0;
  std::function<void(int touchFingerId, engine::Vec2 touchPosition)> call;
};

class TouchSubscribers {
 public:
  void subscribe(TouchSubscriber s);
  void unsubscribe(const void* owner, int operation);  // its last entry; nothing when absent
  void dispatch(int touchFingerId, engine::Vec2 touchPosition) const;
  size_t size() const { return list_ ? list_->size() : 0; }

 private:
  std::shared_ptr<const std::vector<TouchSubscriber>> list_;
};

}  // namespace game
