#include "engine/services/frame_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/world.h"

namespace {

// Work posted from other threads runs on the frame thread, at the next frame
// start, in the order each thread posted it.
TEST(FrameQueue, WorkFromOtherThreadsRunsAtTheNextFrameInPostingOrder) {
  engine::World world;
  auto& queue = world.system<engine::FrameQueue>();
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::vector<int>> seen(kThreads);  // written on the frame thread only
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) queue.post([&seen, t, i] { seen[t].push_back(i); });
    });
  for (auto& w : workers) w.join();
  for (const auto& s : seen) EXPECT_TRUE(s.empty());  // nothing runs before a frame
  world.frame(0.02);
  for (const auto& s : seen) {
    ASSERT_EQ(s.size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(s[i], i);
  }
  int later = 0;
  queue.post([&] { queue.post([&] { ++later; }); });  // posted while running: the frame after
  world.frame(0.02);
  EXPECT_EQ(later, 0);
  world.frame(0.02);
  EXPECT_EQ(later, 1);
}

}  // namespace
