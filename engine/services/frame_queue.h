#pragma once
// Work handed from other threads to the frame thread. Anything may post, from
// any thread; the posted actions run in order at the start of the next frame,
// before any component runs. Get it on the frame thread with
// world.system<FrameQueue>() before a worker can post to it.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/system.h"

namespace engine {

class World;

class FrameQueue : public System {
 public:
  explicit FrameQueue(World&) {}
  void post(std::function<void()> action);
  void frameStart() override;  // runs what was posted so far
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> actions_;
};

}  // namespace engine
