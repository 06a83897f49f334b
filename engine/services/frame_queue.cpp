/*
 * Swaps the posted actions out under the lock and runs them after releasing it, so whatever they
 * post waits for the next frameStart.
 */
#include "engine/services/frame_queue.h"

namespace engine {

void FrameQueue::post(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(mutex_);
  actions_.push_back(std::move(action));
}

void FrameQueue::frameStart() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    now.swap(actions_);
  }
  for (auto& action : now) action();  // outside the lock: an action may post again
}

size_t FrameQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return actions_.size();
}

}  // namespace engine
