/*
 * Times one world frame with 1000 objects, each running a per-frame callback and a looping
 * sequence.
 */
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

// A per-frame component with a sequence that waits a little and loops.
class Spinner : public engine::Component {
  FIZZ_COMPONENT(Spinner)
  static void reflect(engine::Reflect<Spinner>&) {}
  float angle = 0;
  int ticks = 0;
  void onFrame() override { angle += world().time().deltaTime * 90.0f; }
  engine::Sequence tick() {
    for (;;) {
      // At 1/60 s a frame, 0.05 s is about three frames, so most frames only check the wait.
      co_await engine::wait(0.05);
      ++ticks;
    }
  }
};

void FrameOf1000Objects(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 1000; ++i) {
    auto* s = world.create("o" + std::to_string(i))->add<Spinner>();
    s->startSequence("tick", s->tick());
  }
  // Run once untimed, to keep first-frame work out of the figures.
  world.frame(1.0 / 60.0);
  for (auto _ : state) world.frame(1.0 / 60.0);
  state.SetLabel("ns per frame = time column");
}
BENCHMARK(FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
