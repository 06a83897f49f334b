// The course's moving obstacles against the real runner: their colliders go
// where their meshes go, so they lift, stop and let pass exactly as they look.
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "tests/game/runner/runner_fixture.h"

namespace {

using runner_test::RunnerTest;

float bottomOf(const engine::SceneObject& runner) {
  const auto* capsule = runner.get<engine::CapsuleCollider>();
  return runner.position().y - capsule->height() * 0.5f * runner.lossyScale().y;
}

TEST_F(RunnerTest, ARisingBarLiftsTheRunnerStandingOnItsVisibleTop) {
  load(R"({"instance": "#LiftBar", "name": "Lift", "transform": {"position": [0, -0.6, 0], "scale": [6, 1.2, 2]}})",
       {"course.json"});
  engine::SceneObject* lift = world.find("Lift");
  ASSERT_TRUE(lift);
  seconds(0.5);                   // the runner settles while the bar rises under it
  for (int i = 0; i < 36; ++i) {  // until just before the bar turns back at 1.2 s
    frames(1);
    const float top = lift->position().y + 0.5f * lift->localScale().y;
    ASSERT_NEAR(bottomOf(runner()), top, 0.05f) << "frame " << i << ": the runner rides the bar's top";
  }
  EXPECT_GT(bottomOf(runner()), 1.2f) << "carried up most of the bar's 1.5 units";
}

// The bar's top goes from 0.6 under the ground to 0.9 above it in 1.2 s, back
// in 1.2 s, then rests 0.6 s below. Running from z 0, the runner meets it
// 1.14 s after its run starts and is past it 0.38 s later.
struct LiftBarRun : RunnerTest {
  // Starts the run this long after the bar's first frame and runs 2.5 s.
  void runAfter(double seconds_) {
    load(R"({"instance": "#LiftBar", "name": "Lift", "transform": {"position": [0, -1.2, 6], "scale": [6, 1.2, 1]}})",
         {"course.json"});
    frames(1);
    seconds(seconds_);
    player->Play();
    seconds(2.5);
  }
};

TEST_F(LiftBarRun, StopsARunnerThatMeetsItUpAgainstItsFace) {
  runAfter(0);
  EXPECT_FALSE(player->isPlaying);
  const float nose = runner().position().z + runner().get<engine::CapsuleCollider>()->radius();
  EXPECT_NEAR(nose, 5.5f, 0.15f);
}

TEST_F(LiftBarRun, LetsARunnerPassWhileItIsDown) {
  runAfter(1.3);
  EXPECT_TRUE(player->isPlaying);
  EXPECT_GT(runner().position().z, 8);
}

}  // namespace
