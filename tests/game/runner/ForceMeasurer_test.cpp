// The press-fast meter: three seconds of real time with the game stopped,
// a rise per tap and a sink per frame.
#include "game/runner/ForceMeasurer.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "game/runner/Player.h"

using game::ForceMeasurer;
using game::Player;

namespace {

struct ForceMeasurerTest : ::testing::Test {
  engine::World world;
  ForceMeasurer* meter = nullptr;
  void SetUp() override {
    engine::Registry::instance().add<ForceMeasurer>();
    Player::forceMultiplierOfFingerPress = 0;
    {
      engine::World::BuildScope scope(world);
      engine::SceneObject* panel = world.create("PressFast");
      panel->setActive(false);
      meter = panel->add<ForceMeasurer>();
      auto* slider = world.create("Meter", panel)->add<engine::Slider>();
      slider->maxValue = 0.5f;
      meter->slider = slider;
    }
    world.activate(meter->object());
  }
  void TearDown() override { Player::forceMultiplierOfFingerPress = 0; }
};

TEST_F(ForceMeasurerTest, TapsRaiseAndFramesSinkWhileTheGameStandsStillForThreeSeconds) {
  struct Case {
    int tapEvery;  // frames between taps at 60 frames per second, from the first; 0: no taps
    float reading;
  } cases[] = {
      {0, 0},        // sinks to the bottom of the range
      {20, 0.005f},  // three taps a second hold it level: every 20 frames end at 0.1 - 19 x 0.005
      {2, 0.495f},   // far faster: at the top of the range, less the last frame's sink
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tapEvery);
    meter->RunAnimation();
    EXPECT_TRUE(meter->object().activeSelf());
    EXPECT_EQ(world.time().timeScale, 0);
    const double gameStart = world.time().time;
    int frames = 0;
    while (meter->object().activeSelf() && frames < 400) {
      const bool down = c.tapEvery && frames % c.tapEvery == 0;
      world.input().setPointer({down, {100, 100}});
      world.frame(1.0 / 60);
      ++frames;
    }
    EXPECT_EQ(frames, 180) << "three seconds of real time";
    EXPECT_EQ(world.time().time, gameStart) << "game time stood still";
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_FALSE(meter->started);
    EXPECT_NEAR(Player::forceMultiplierOfFingerPress, c.reading, 1e-4);
    world.input().setPointer({false, {100, 100}});
    world.frame(1.0 / 60);
  }
}

}  // namespace
