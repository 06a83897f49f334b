/*
 * Checks the diamonds of the chest room: they grow, fly to the room's right corner, sound and
 * vibrate once, and then wait before leaving. The fixture creates the chest controller first,
 * because a diamond looks it up when it is created. fly() starts the motion and steps frames until
 * the diamond is gone, returning its last recorded state for comparison.
 */
#include "game/level/GoToPointAutomatic.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"
#include "engine/services/vibrator.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/economy/ChestRewardController.h"
#include "game/economy/Vibration.h"

using game::GoToPointAutomatic;

namespace {

struct ChestDiamondTest : ::testing::Test {
  void SetUp() override {
    game::Vibration::doVibration = true;
    world.services().set<engine::Vibrator>(&vibrator);
    auto* room = world.create("ChestRoom")->add<game::ChestRewardController>();
    engine::SceneObject* corner = world.create("Corner", &room->object());
    corner->setPosition({480, 900, 0});
    room->cornerRight = corner->add<engine::RectTransform>();
  }
  engine::World world;
  // Declared after the world because it keeps a pointer to that world's frame counter.
  engine::RecordingVibrator vibrator{&world.time().frameCount};
};

// What a diamond looked like on its last frame, and when it went.
struct Flight {
  engine::Vec3 position, scale;
  int sounds = 0;
  double gone = -1;
};

// The state is copied before each frame, since the diamond cannot be read once it has gone. The
// five-second limit ends the loop for a diamond that stays; its gone time then fails the upper
// bound of the caller.
Flight fly(engine::World& world, engine::SceneObject* diamond) {
  Flight f;
  engine::Ref<engine::SceneObject> alive = diamond;
  diamond->get<GoToPointAutomatic>()->move();
  const double limit = world.time().time + 5;
  while (alive && world.time().time < limit) {
    f.position = alive->position();
    f.scale = alive->localScale();
    f.sounds = alive->get<engine::SoundSource>()->playCount();
    world.frame(1.0 / 60);
  }
  f.gone = world.time().time;
  return f;
}

TEST_F(ChestDiamondTest, GrowsByOneFliesToTheCornerAndLeavesAfterItsLastWait) {
  for (uint64_t seed : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(seed);
    world.random().reseed(seed);
    // The recorder keeps the pulses of earlier seeds, so the test looks for one more than before.
    const size_t pulsesBefore = vibrator.pulses().size();
    engine::SceneObject* diamond = world.create("Diamond");
    diamond->setLocalPosition({10, 20, 0});
    diamond->add<engine::SoundSource>()->clip = world.assets().add<engine::SoundClip>("arrive");
    auto* flight = diamond->add<GoToPointAutomatic>();
    EXPECT_TRUE(flight->chestController) << "found when created";

    const double from = world.time().time;
    const Flight f = fly(world, diamond);
    EXPECT_NEAR(f.position.x, 480, 1e-3);
    EXPECT_NEAR(f.position.y, 900, 1e-3);
    // Growth adds 1 to x and y and leaves z alone: (1, 1, 1) becomes (2, 2, 1).
    EXPECT_EQ(f.scale, engine::Vec3(2, 2, 1)) << "keeps its grown scale";
    EXPECT_EQ(f.sounds, 1);
    ASSERT_EQ(vibrator.pulses().size(), pulsesBefore + 1);
    EXPECT_EQ(vibrator.pulses().back().milliseconds, 100);
    // 0.6 s + a flight of 0.1 to 0.8 s + 0.5 s, to within a frame.
    EXPECT_GE(f.gone - from, 1.2 - 1e-6);
    // At most 0.6 + 0.8 + 0.5 = 1.9 s, plus two frames because waits end on frame boundaries.
    EXPECT_LE(f.gone - from, 1.9 + 2.0 / 60);
  }
  EXPECT_EQ(world.system<engine::Tweens>().activeCount(), 0u);
}

}  // namespace
