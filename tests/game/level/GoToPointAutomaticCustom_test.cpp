/*
 * Follows a reward diamond from its scatter around the centre of the top interface layer to its
 * arrival at the money icon, where it sounds, vibrates and removes itself. diamond() creates one
 * with its target and controller set, move() starts the flight, and the tests step 1/60 s frames
 * while a Ref shows whether the object still exists. Scatter and flight time are random, so the
 * checks use ranges over several fixed seeds.
 */
#include "game/level/GoToPointAutomaticCustom.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"
#include "engine/services/vibrator.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/Vibration.h"
#include "game/level/LevelGenerator.h"

using game::GoToPointAutomaticCustom;

namespace {

// The top interface layer with the controller's centre and the money icon
// the diamonds fly to. The controller is only there to be read: it never wakes.
struct RewardDiamondTest : ::testing::Test {
  void SetUp() override {
    game::Vibration::doVibration = true;
    world.services().set<engine::Vibrator>(&vibrator);
    overAll = world.create("OverAll");
    overAll->setPosition({540, 960, 0});
    engine::SceneObject* centre = world.create("Center", overAll);
    // Away from the layer's own origin, so that a scatter around the layer instead of the centre
    // could be noticed: y must lie between -100 and 300.
    centre->setLocalPosition({0, 100, 0});
    target = world.create("MoneyIcon", overAll);
    target->setPosition({900, 1800, 0});
    engine::World::BuildScope scope(world);
    controller = world.create("Level")->add<game::LevelGenerator>();
    controller->center = centre->add<engine::RectTransform>();
  }
  GoToPointAutomaticCustom* diamond() {
    engine::SceneObject* o = world.create("Diamond", overAll);
    o->setLocalPosition({30, 40, 0});
    o->add<engine::SoundSource>()->clip = world.assets().add<engine::SoundClip>("arrive");
    auto* flight = o->add<GoToPointAutomaticCustom>();
    flight->objToGo = target;
    flight->levelController = controller;
    return flight;
  }
  engine::World world;
  // Holds a pointer to the world's frame counter, so it must be declared after the world.
  engine::RecordingVibrator vibrator{&world.time().frameCount};
  engine::SceneObject* overAll = nullptr;
  engine::SceneObject* target = nullptr;
  game::LevelGenerator* controller = nullptr;
};

TEST_F(RewardDiamondTest, ScattersAroundTheCentreThenShrinksOntoTheTarget) {
  for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(seed);
    world.random().reseed(seed);
    const size_t pulsesBefore = vibrator.pulses().size();
    GoToPointAutomaticCustom* flight = diamond();
    // Becomes empty once the object is destroyed, which is how the loop below ends; the raw flight
    // pointer must not be used after that.
    engine::Ref<engine::SceneObject> alive = &flight->object();
    const double from = world.time().time;
    flight->move();

    while (world.time().time - from < 0.55) world.frame(1.0 / 60);
    // Grown by a in [0.8, 1.6] on x and y, scattered within 200 of the centre.
    const engine::Vec3 grown = alive->localScale();
    // The growth is added to the starting scale of 1, so 1 + 0.8 = 1.8 and 1 + 1.6 = 2.6 are the
    // limits. The sample at 0.55 s falls before the flight that begins at 0.6 s.
    EXPECT_GE(grown.x, 1.8f - 1e-4);
    EXPECT_LE(grown.x, 2.6f + 1e-4);
    EXPECT_FLOAT_EQ(grown.x, grown.y);
    EXPECT_FLOAT_EQ(grown.z, 1);
    const engine::Vec3 at = alive->localPosition();
    EXPECT_LE(std::abs(at.x), 200);
    EXPECT_LE(std::abs(at.y - 100), 200);

    engine::Vec3 last, lastScale;
    int sounds = 0;
    while (alive && world.time().time - from < 5) {
      // Recorded before each frame because the diamond may be gone after it; what remains is its
      // state at the last frame boundary it lived through.
      last = alive->position();
      lastScale = alive->localScale();
      sounds = alive->get<engine::SoundSource>()->playCount();
      world.frame(1.0 / 60);
    }
    const double lived = world.time().time - from;
    EXPECT_GE(lived, 0.8 - 1e-6);  // 0.6 s + d in [0.1, 0.8] + 0.1 s
    // The longest life is 0.6 + 0.8 + 0.1 = 1.5 s, with two frames allowed for waits that end
    // between frames.
    EXPECT_LE(lived, 1.5 + 2.0 / 60);
    EXPECT_NEAR(last.x, 900, 1e-3);
    EXPECT_NEAR(last.y, 1800, 1e-3);
    EXPECT_EQ(lastScale, engine::Vec3::one());
    EXPECT_EQ(sounds, 1);
    ASSERT_EQ(vibrator.pulses().size(), pulsesBefore + 1);
    EXPECT_EQ(vibrator.pulses().back().milliseconds, 100);
  }
  EXPECT_EQ(world.system<engine::Tweens>().activeCount(), 0u);
}

TEST_F(RewardDiamondTest, DestroyedInFlightStopsQuietly) {
  GoToPointAutomaticCustom* flight = diamond();
  flight->move();
  world.frame(1.0 / 60);
  world.destroy(&flight->object());
  // Two seconds of frames outlast the longest flight of 1.5 s, so a leftover tween or sequence
  // would have had time to pulse.
  for (int i = 0; i < 120; ++i) world.frame(1.0 / 60);
  EXPECT_TRUE(vibrator.pulses().empty());
  EXPECT_EQ(world.system<engine::Tweens>().activeCount(), 0u);
  EXPECT_EQ(world.sequenceCount(), 0u);
}

}  // namespace
