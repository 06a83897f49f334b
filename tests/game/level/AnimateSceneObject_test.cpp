/*
 * Drives a scene-object animator with a hand-stepped clock and compares scale, position and
 * rotation with values worked out by hand. make() places one object at (2, 3, 4) with a linear
 * one-second animation. A test then sets the remaining fields, calls clock.begin() to start the
 * motion, and samples it with runTo(), whose times are absolute and must rise.
 */
#include "game/level/AnimateSceneObject.h"

#include <gtest/gtest.h>

#include "engine/tween/tweens.h"
#include "tests/game/level/movers_fixture.h"

namespace {

using engine::Vec3;
using game::AnimateSceneObject;

struct Animated : ::testing::Test {
  AnimateSceneObject* make(const char* name, AnimateSceneObject::TypeAnimation type) {
    object = clock.world.create(name);
    object->setPosition({2, 3, 4});
    auto* a = object->add<AnimateSceneObject>();
    a->typeAnimation = type;
    a->ease = engine::Ease::Linear;
    a->duration = 1;
    return a;
  }
  movers::Clock clock;
  engine::SceneObject* object = nullptr;
};

TEST_F(Animated, DefaultsScaleToOneAndAHalfOnceAndPlayAtOnce) {
  const AnimateSceneObject defaults;
  EXPECT_EQ(defaults.loops, 2);
  EXPECT_TRUE(defaults.playInit);
  EXPECT_FLOAT_EQ(defaults.scale, 1.5f);
  EXPECT_FALSE(defaults.repeat);
  EXPECT_EQ(defaults.ease, engine::kDefaultEase);

  auto* a = make("Badge", AnimateSceneObject::TypeAnimation::Scale);
  clock.begin();
  clock.runTo(0.5);
  // Linear from 1 to 1.5 over one second, so halfway is 1 + 0.5 * 0.5 = 1.25.
  EXPECT_NEAR(object->localScale().x, 1.25f, 1e-4);
  clock.runTo(1);
  EXPECT_EQ(object->localScale(), Vec3(1.5f, 1.5f, 1.5f));
  clock.runTo(3);
  EXPECT_EQ(object->localScale(), Vec3(1.5f, 1.5f, 1.5f)) << "no loops";
  EXPECT_FALSE(a->tweener.isActive()) << "disposed on completion";
}

TEST_F(Animated, AYoyoTransitionSwingsHalfTheRangeEachWayAroundItsStart) {
  auto* a = make("Swing", AnimateSceneObject::TypeAnimation::Transition);
  a->transitionRange = 4;
  a->transitionOrientation = AnimateSceneObject::OrientationType::Y;
  a->repeat = true;
  a->infinite = true;
  a->loopType = engine::LoopType::Yoyo;
  a->invertedInit = true;
  clock.begin();
  // From y = 3 a first half-move of 0.5 s goes down by half the range to 1, because the start is
  // inverted. The main tween then takes one second per leg between 1 and 5, so it passes 3 at 1 s
  // and turns at 1.5 s.
  const struct {
    double at;
    float y;
  } samples[] = {{0.25, 2}, {0.5, 1}, {1, 3}, {1.5, 5}, {2, 3}, {2.5, 1}, {3.5, 5}};
  for (const auto& s : samples) {
    clock.runTo(s.at);
    EXPECT_NEAR(object->position().y, s.y, 1e-4) << "at " << s.at << " s";
  }
  // The id joins "general_" and the object name given to make(); a result of 1 means one tween
  // carried it.
  EXPECT_EQ(clock.world.system<engine::Tweens>().pause("general_Swing"), 1) << "the main tween carries its name";
}

TEST_F(Animated, NotPlayingAtFirstWaitsForPlayAfterTheFirstHalfMove) {
  auto* a = make("Door", AnimateSceneObject::TypeAnimation::Transition);
  a->transitionRange = 2;
  a->playInit = false;
  a->delay = 0.25f;
  clock.begin();
  clock.runTo(0.5);
  EXPECT_NEAR(object->position().x, 3, 1e-4) << "the first half-move runs anyway";
  clock.runTo(2);
  EXPECT_NEAR(object->position().x, 3, 1e-4) << "the main tween waits";
  a->Play();
  clock.runTo(2.25);
  EXPECT_NEAR(object->position().x, 3, 1e-4) << "its delay first";
  clock.runTo(2.75);
  EXPECT_NEAR(object->position().x, 2, 1e-4);
  clock.runTo(3.25);
  EXPECT_NEAR(object->position().x, 1, 1e-4);
  a->Play();  // kept after completing, so it plays again from its start
  EXPECT_NEAR(object->position().x, 3, 1e-4);
  clock.runTo(3.75);
  // The delay counts again on a replay: of the 0.5 s since Play(), 0.25 s is waiting and 0.25 s
  // covers a quarter of the way from 3 to 1, giving 2.5.
  EXPECT_NEAR(object->position().x, 2.5, 1e-4);
  a->Pause();
  clock.runTo(5);
  EXPECT_NEAR(object->position().x, 2.5, 1e-4);
}

TEST_F(Animated, ARotationTurnsFromItsOwnAngleAboutZ) {
  auto* a = make("Dial", AnimateSceneObject::TypeAnimation::Rotation);
  object->setEulerAngles({0, 0, 10});
  a->rotationRange = 60;
  a->invertedInit = true;
  clock.begin();
  clock.runTo(1);
  // The inverted turn ends at 10 - 60 = -50 degrees, which reads back as 310.
  EXPECT_NEAR(object->eulerAngles().z, 310, 1e-3);
}

}  // namespace
