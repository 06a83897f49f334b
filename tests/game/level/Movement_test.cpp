/*
 * Steps a world in exact 1/64 s frames and compares objects that move or pulse with positions and
 * scales worked out by hand. The tests set a component's fields first, then call clock.begin(),
 * whose frame starts the movers, and count later times from there. Beyond the motion itself, they
 * check that destroying an object ends its tweens and that a predicted coordinate matches where
 * the object really goes.
 */
#include "game/level/Movement.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/tween/tweens.h"
#include "game/level/ScaleMovement.h"
#include "tests/game/level/movers_fixture.h"

namespace {

using engine::Vec3;

struct Sample {
  double at;  // seconds after the first frame
  float y;    // above the start point
};

TEST(Movement, TravelsOutAndBackOnItsAxisAndRestsWhenPaused) {
  struct Case {
    bool pause;
    std::vector<Sample> samples;
  };
  // range 4, speed 1, axis Y, pauseTime 0.5 (read only when pause is set).
  const Case cases[] = {
      {false, {{0.25, 1}, {0.5, 2}, {1, 4}, {1.5, 2}, {2, 0}, {2.25, 1}, {3, 4}, {4, 0}, {4.5, 2}}},
      {true, {{0.5, 2}, {1, 4}, {1.5, 2}, {2, 0}, {2.25, 0}, {2.5, 0}, {3, 2}, {3.5, 4}, {4.5, 0}, {5, 0}, {5.5, 2}}},
  };
  // speed is the length of a leg in seconds, so the bar covers 4 units in 1 s. Without a pause a
  // cycle lasts 2 s. With one, the bar turns at once at the far end but rests 0.5 s back at the
  // start, from 2 to 2.5, making the cycle 2.5 s.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pause ? "paused" : "not paused");
    movers::Clock clock;
    engine::SceneObject* bar = clock.world.create("Bar");
    // x and z are not zero, so a mover that overwrote the other axes would be noticed.
    bar->setPosition({3, 7, -2});
    auto* m = bar->add<game::Movement>();
    m->range = 4;
    m->speed = 1;
    m->pauseTime = 0.5f;
    m->pause = c.pause;
    m->orientation = game::Movement::Orientation::Y;
    clock.begin();
    EXPECT_FLOAT_EQ(m->origin, 7);
    EXPECT_FLOAT_EQ(m->pointB, 11);
    for (const Sample& s : c.samples) {
      clock.runTo(s.at);
      EXPECT_NEAR(bar->position().y, 7 + s.y, 1e-4) << "at " << s.at << " s";
      EXPECT_EQ(bar->position().x, 3) << "only its own axis moves";
      EXPECT_EQ(bar->position().z, -2);
    }
  }
}

TEST(Movement, MovesAlongTheWorldAxisUnderATurnedParentAndTheOtherWayWithANegativeRange) {
  movers::Clock clock;
  engine::SceneObject* block = clock.world.create("Block");
  // With the parent turned 90 degrees, its local X axis lies along world Z. A bar moved in local
  // space would change z, which must stay 5.
  block->setEulerAngles({0, 90, 0});
  engine::SceneObject* bar = clock.world.create("Bar", block);
  bar->setPosition({1, 0, 5});
  auto* m = bar->add<game::Movement>();
  // A negative range goes down the axis first: from 1 to 1 - 3 = -2 in 0.5 s, then back to 1 at 1
  // s.
  m->range = -3;
  m->speed = 0.5f;
  m->orientation = game::Movement::Orientation::X;
  clock.begin();
  clock.runTo(0.5);
  EXPECT_NEAR(bar->position().x, -2, 1e-4);
  EXPECT_NEAR(bar->position().z, 5, 1e-4);
  clock.runTo(1);
  EXPECT_NEAR(bar->position().x, 1, 1e-4);
}

TEST(Movement, StopsWithItsObjectAndLeavesNoTweenBehind) {
  movers::Clock clock;
  engine::SceneObject* bar = clock.world.create("Bar");
  auto* m = bar->add<game::Movement>();
  m->range = 2;
  auto* s = bar->add<game::ScaleMovement>();
  s->scale = {2, 2, 2};
  clock.begin();
  clock.runTo(1.5);  // inside the second leg of both
  clock.world.destroy(bar);
  clock.runTo(4);
  // The count covers the whole world, so zero means that both components' tweens are gone.
  EXPECT_EQ(clock.world.system<engine::Tweens>().activeCount(), 0u);
}

TEST(Movement, ForetellsWhereItWillBe) {
  for (bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "paused" : "not paused");
    movers::Clock clock;
    engine::SceneObject* bar = clock.world.create("Bar");
    bar->setPosition({0, 0, 12});
    auto* m = bar->add<game::Movement>();
    m->range = 6;
    m->speed = 0.75f;
    m->pause = pause;
    m->pauseTime = 0.375f;
    m->orientation = game::Movement::Orientation::Z;
    EXPECT_FLOAT_EQ(m->coordinateAt(3), 12) << "where it stands before it starts";
    clock.begin();
    // Every 24 frames it is asked where it will be 80 frames later.
    std::map<int, float> told;
    // At index f, exactly f frames have passed since the start. A prediction made at frame 8 is
    // checked at frame 88, 1.25 s later. That is longer than a 0.75 s leg, so each prediction
    // spans at least one turn.
    for (int f = 0; f <= 6 * 64; ++f, clock.world.frame(movers::kDt)) {
      if (auto it = told.find(f); it != told.end()) {
        EXPECT_NEAR(bar->position().z, it->second, 1e-3) << "frame " << f;
      }
      if (f % 24 == 8) told[f + 80] = m->coordinateAt(clock.start + (f + 80) * movers::kDt);
    }
  }
}

TEST(ScaleMovement, PulsesOutAndBackInHalfSecondLegs) {
  movers::Clock clock;
  engine::SceneObject* pickup = clock.world.create("Pickup");
  pickup->setLocalScale({0.5f, 0.8f, 0.5f});
  auto* s = pickup->add<game::ScaleMovement>();
  s->speed = 0.5f;
  // The target is an absolute scale, not a factor: x goes from 0.5 to 1, passing 0.75 after 0.25
  // s.
  s->scale = {1, 1.6f, 1};
  clock.begin();
  EXPECT_EQ(s->originScale, Vec3(0.5f, 0.8f, 0.5f));
  const struct {
    double at;
    float x;
  } samples[] = {{0.25, 0.75f}, {0.5, 1}, {0.75, 0.75f}, {1, 0.5f}, {1.25, 0.75f}, {1.5, 1}, {2, 0.5f}};
  for (const auto& sample : samples) {
    clock.runTo(sample.at);
    EXPECT_NEAR(pickup->localScale().x, sample.x, 1e-4) << "at " << sample.at << " s";
    // Start and target both have y at 1.6 times x (0.8 / 0.5 and 1.6 / 1), so the ratio holds all
    // the way and one column of samples serves both axes.
    EXPECT_NEAR(pickup->localScale().y, sample.x * 1.6f, 1e-4) << "at " << sample.at << " s";
  }
}

}  // namespace
