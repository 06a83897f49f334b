/*
 * Exercises the process-wide vibration flag from both ends: a SwitchVibration component turns it
 * on or off, and calls through Vibration show whether pulses still arrive. A recording vibrator,
 * registered as the world's service, keeps what got through. The flag outlives each world, so the
 * fixture sets it before a test and restores it after.
 */
#include "game/economy/SwitchVibration.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/services/vibrator.h"
#include "game/economy/Vibration.h"

using game::SwitchVibration;
using game::Vibration;

namespace {

struct VibrationTest : ::testing::Test {
  void SetUp() override {
    engine::Registry::instance().add<SwitchVibration>();
    Vibration::doVibration = true;  // process-wide: each test starts as the app does
    world.services().set<engine::Vibrator>(&vibrator);
    toggle = world.create("Settings")->add<SwitchVibration>();
  }
  void TearDown() override { Vibration::doVibration = true; }
  // Keeps only the durations, in call order, so one comparison checks number, order and length
  // together.
  std::vector<int> pulses() const {
    std::vector<int> ms;
    for (const auto& p : vibrator.pulses()) ms.push_back(p.milliseconds);
    return ms;
  }
  engine::World world;
  engine::RecordingVibrator vibrator;
  SwitchVibration* toggle = nullptr;
};

TEST_F(VibrationTest, PulsesPassUnchangedWhileOn) {
  Vibration::Vibrate(world, 200);
  Vibration::Vibrate(world, 1);
  // A pulse of zero length is passed on as well, not dropped.
  Vibration::Vibrate(world, 0);
  Vibration::InstantVibrate(world, 50);
  EXPECT_EQ(pulses(), (std::vector<int>{200, 1, 0, 50}));
}

TEST_F(VibrationTest, SwitchedOffNothingReachesTheVibrator) {
  toggle->DisableVibration();
  Vibration::Vibrate(world, 100);
  Vibration::InstantVibrate(world, 100);
  EXPECT_TRUE(pulses().empty());
  EXPECT_FALSE(Vibration::doVibration);
}

TEST_F(VibrationTest, OffThenOnGivesExactlyOneConfirmationPulse) {
  toggle->DisableVibration();
  toggle->EnableVibration();
  // The 100 comes from EnableVibration itself; DisableVibration adds no pulse.
  EXPECT_EQ(pulses(), (std::vector<int>{100}));
  Vibration::Vibrate(world, 500);  // and pulses pass again
  EXPECT_EQ(pulses(), (std::vector<int>{100, 500}));
}

TEST_F(VibrationTest, OperationsAreBoundByName) {
  const engine::ComponentType* type = engine::Registry::instance().find("SwitchVibration");
  ASSERT_NE(type, nullptr);
  type->op("DisableVibration")->invoke(*toggle, {});
  EXPECT_FALSE(Vibration::doVibration);
  type->op("EnableVibration")->invoke(*toggle, {});
  EXPECT_EQ(pulses(), (std::vector<int>{100}));
}

TEST_F(VibrationTest, NoVibratorServiceIsHarmless) {
  // The flag is still on here, so the missing service alone has to stop the pulse.
  engine::World bare;
  Vibration::Vibrate(bare, 100);
  SUCCEED();
}

}  // namespace
