/*
 * Runs tweens in a real world, frame by frame, and compares the values they have written after
 * each frame. Most tests use linear easing and frames of a quarter second, so the expected
 * positions can be worked out by hand and compared exactly. A tween made between frames advances
 * in the next one, while a tween made inside a frame waits for the frame after. Calls with a
 * zero-length frame let a tween start without moving it on. The evaluate function behind the
 * easing is also checked directly, apart from any world.
 */
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/camera.h"

using namespace engine;

namespace {

constexpr double kDt = 0.25;  // exact in binary, so positions below are exact too

// Starts a tween from its first per-frame callback.
struct Starter : Component {
  FIZZ_COMPONENT(Starter)
  static void reflect(Reflect<Starter>&) {}
  void onFrame() override {
    // The flag done limits this to one tween; without it each frame would add another on the same
    // axis.
    if (!done) world().system<Tweens>().moveAxis(object(), Axis::X, 1, 0.5f).setEase(Ease::Linear);
    done = true;
  }
  bool done = false;
};

// The order of the members matters: tweens and o are both initialised from world, so world has to
// be declared first.
struct TweensTest : ::testing::Test {
  World world;
  Tweens& tweens = world.system<Tweens>();
  SceneObject* o = world.create("o");

  // Runs n frames and returns the x coordinate after each.
  std::vector<float> xs(int n, bool local = false) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      world.frame(kDt);
      out.push_back(local ? o->localPosition().x : o->position().x);
    }
    return out;
  }
};

TEST_F(TweensTest, LinearMoveReachesTargetAfterItsDuration) {
  tweens.move(*o, {8, 4, 0}, 1).setEase(Ease::Linear);
  world.frame(kDt);  // the tween was made before this frame: it counts from here
  EXPECT_EQ(o->position(), Vec3(2, 1, 0));
  world.frame(kDt);
  world.frame(kDt);
  EXPECT_EQ(o->position(), Vec3(6, 3, 0));
  world.frame(kDt);
  EXPECT_EQ(o->position(), Vec3(8, 4, 0));
  EXPECT_EQ(tweens.activeCount(), 0u);  // disposed on completion
}

TEST_F(TweensTest, TweenMadeDuringAFrameCountsFromTheNextOne) {
  o->add<Starter>();
  // The first frame makes the tween and leaves x at 0. The next two each cover 0.25 of its 0.5
  // seconds, giving 0.5 and then 1.
  EXPECT_EQ(xs(3), (std::vector<float>{0, 0.5f, 1}));
}

TEST_F(TweensTest, DefaultEaseIsOutQuad) {
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  tweens.moveAxis(*o, Axis::X, 16, 1);
  // After the first frame t is 0.25, so x is 16 * (1 - 0.75 * 0.75) = 7.
  EXPECT_EQ(xs(4), (std::vector<float>{7, 12, 15, 16}));  // 16 * (1 - (1 - t)^2)
}

TEST_F(TweensTest, OneAxisMoveLeavesTheOtherAxesAlone) {
  o->setPosition({1, 2, 3});
  tweens.moveAxis(*o, Axis::Y, 6, 1).setEase(Ease::Linear);
  world.frame(kDt);
  o->setPosition({5, o->position().y, 7});  // someone else moves x and z meanwhile
  world.frame(kDt);
  // Half way from 2 to 6 is 4 on y. The tween writes its own axis only, so the 5 and 7 set in
  // between remain.
  EXPECT_EQ(o->position(), Vec3(5, 4, 7));
}

TEST_F(TweensTest, LocalMoveAndScale) {
  SceneObject* parent = world.create("p");
  parent->setPosition({10, 0, 0});
  o->setParent(parent, false);
  tweens.localMoveAxis(*o, Axis::X, 4, 1).setEase(Ease::Linear);
  tweens.scale(*o, {3, 3, 0}, 1).setEase(Ease::Linear);
  world.frame(kDt);
  world.frame(kDt);
  // Half way, the local x is 2, which the parent at 10 turns into 12 in the world. The scale goes
  // from 1 towards 3 and 0, so it stands at 2 and 0.5.
  EXPECT_EQ(o->localPosition().x, 2);
  EXPECT_EQ(o->position().x, 12);
  EXPECT_EQ(o->localScale(), Vec3(2, 2, 0.5f));
}

TEST_F(TweensTest, LoopTypes) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<float> x;  // after each frame, from 0 towards 2 over 0.5 s
  };
  // One loop lasts two frames. When a loop ends and another follows, Restart already shows the new
  // loop's start, hence the 0 in second place. Yoyo ends at 0 after an even number of loops and at
  // 2 after an odd number. Incremental begins each loop where the last one ended, and -1 goes on
  // without end.
  const Case cases[] = {
      {LoopType::Restart, 2, {1, 0, 1, 2, 2}},
      {LoopType::Yoyo, 2, {1, 2, 1, 0, 0}},
      {LoopType::Yoyo, 3, {1, 2, 1, 0, 1, 2, 2}},
      {LoopType::Incremental, 2, {1, 2, 3, 4, 4}},
      {LoopType::Incremental, -1, {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    o->setPosition({});
    // The rows share one object, and the endless tween of the last row would otherwise still be
    // moving it.
    tweens.killAll();
    Tween t = tweens.moveAxis(*o, Axis::X, 2, 0.5f).setEase(Ease::Linear).setLoops(c.loops, c.type);
    world.frame(0);  // let the tween start: it counts from the frame after its creation
    EXPECT_EQ(xs(static_cast<int>(c.x.size())), c.x) << static_cast<int>(c.type) << " x" << c.loops;
    EXPECT_EQ(t.isActive(), c.loops < 0);
  }
}

TEST_F(TweensTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
  bool done = false;
  tweens.moveAxis(*o, Axis::X, 10, 0.5f).setEase(Ease::Linear).setDelay(0.5f).onComplete([&] { done = true; });
  world.frame(kDt);
  o->setPosition({2, 0, 0});  // moved during the delay: the tween starts from here
  // The delay takes two frames, the second of which is the first one here. From 2 the tween has 8
  // to go in two frames: 6, then 10. Had it read the start value when it was made, the middle
  // value would be 5.
  EXPECT_EQ(xs(4), (std::vector<float>{2, 6, 10, 10}));
  EXPECT_TRUE(done);
}

TEST_F(TweensTest, CompletionActionRunsOnceAndMayChainAnotherTween) {
  int completions = 0;
  tweens.moveAxis(*o, Axis::X, 1, 0.5f).setEase(Ease::Linear).onComplete([&] {
    ++completions;
    tweens.moveAxis(*o, Axis::X, 0, 0.5f).setEase(Ease::Linear);
  });
  // The first tween ends in the second frame. The one made by its completion action counts from
  // the third, so x stands at 1 for that frame and then goes back by 0.5 at a time.
  EXPECT_EQ(xs(5), (std::vector<float>{0.5f, 1, 0.5f, 0, 0}));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, PausePlayAndRestartWithDelay) {
  // With automatic disposal off the tween stays usable after it has finished, which the last
  // restart in this test depends on.
  Tween t = tweens.moveAxis(*o, Axis::X, 4, 1).setEase(Ease::Linear).setDelay(0.25f).setAutoKill(false);
  t.pause();
  EXPECT_EQ(xs(2), (std::vector<float>{0, 0}));
  t.play();
  EXPECT_EQ(xs(3), (std::vector<float>{0, 1, 2}));  // the delay, then the move
  t.pause();
  world.frame(kDt);
  EXPECT_EQ(o->position().x, 2);
  t.restart();  // back to the start value at once, then the delay again
  EXPECT_EQ(o->position().x, 0);
  EXPECT_EQ(xs(6), (std::vector<float>{0, 1, 2, 3, 4, 4}));
  EXPECT_TRUE(t.isComplete());
  EXPECT_TRUE(t.isActive());  // auto-disposal was off
  t.restart();
  EXPECT_EQ(xs(2), (std::vector<float>{0, 1}));
}

TEST_F(TweensTest, DisposedTweenCannotRestart) {
  Tween t = tweens.moveAxis(*o, Axis::X, 1, 0.25f).setEase(Ease::Linear);
  xs(2);
  EXPECT_FALSE(t.isActive());
  o->setPosition({5, 0, 0});
  // The handle outlives its tween. Calls on it must then do nothing, so the object stays at 5,
  // where it was put.
  t.restart();
  t.play();
  EXPECT_EQ(xs(2), (std::vector<float>{5, 5}));
}

TEST_F(TweensTest, ZeroDurationTakesTheTargetAtTheEndOfTheFrame) {
  tweens.rotate(*o, {0, 90, 0}, 0);
  world.frame(kDt);
  EXPECT_NEAR(o->eulerAngles().y, 90, 1e-3);
}

TEST_F(TweensTest, GameTimeTweensStandStillAtTimeScaleZeroRealTimeOnesGoOn) {
  SceneObject* r = world.create("r");
  tweens.moveAxis(*o, Axis::X, 1, 1).setEase(Ease::Linear);
  tweens.moveAxis(*r, Axis::X, 1, 1).setEase(Ease::Linear).setRealtime(true);
  world.setTimeScale(0);
  world.frame(kDt);
  world.frame(kDt);
  EXPECT_EQ(o->position().x, 0);
  // Real time ignores the time scale: two frames of 0.25 take this one half way, while the other
  // has not moved.
  EXPECT_EQ(r->position().x, 0.5f);
}

TEST_F(TweensTest, KillByIdAndTarget) {
  SceneObject* b = world.create("b");
  bool completed = false;
  tweens.moveAxis(*o, Axis::X, 1, 1).setId("a").onComplete([&] { completed = true; });
  tweens.moveAxis(*b, Axis::X, 1, 1).setId("b");
  tweens.scale(*b, {2, 2, 2}, 1);
  EXPECT_EQ(tweens.kill("a"), 1);
  // Killing by target takes both tweens on b, the one with an id and the scale without one. The
  // result is the number of tweens killed.
  EXPECT_EQ(tweens.kill(*b), 2);
  world.frame(kDt);
  // By default a killed tween leaves the value where it is and does not run its completion action.
  EXPECT_EQ(o->position().x, 0);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens.activeCount(), 0u);
  tweens.moveAxis(*o, Axis::X, 3, 1).setId("c").onComplete([&] { completed = true; });
  EXPECT_EQ(tweens.kill("c", true), 1);  // complete first: the end value and the action
  EXPECT_EQ(o->position().x, 3);
  EXPECT_TRUE(completed);
}

TEST_F(TweensTest, DestroyedTargetStopsTheTweenSafely) {
  bool completed = false;
  tweens.moveAxis(*o, Axis::X, 1, 1).onComplete([&] { completed = true; });
  world.frame(kDt);
  world.destroy(o);
  world.frame(kDt);
  world.frame(kDt);
  // Losing the target is not completion: the tween is dropped without running its action.
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweensTest, RotateModes) {
  struct Case {
    RotateMode mode;
    Vec3 start, to;
    Vec3 half;  // Euler angles half way (linear)
    Vec3 end;
  };
  // From 350 to 10 the short way is 20 degrees, so half way is 360, the same as 0. The last two
  // rows differ only in the axis: after a yaw of 90 the world's X lies along the object's own Z,
  // so turning about it shows up as z, while turning about the object's own X shows up as x.
  const Case cases[] = {
      {RotateMode::Fast, {0, 0, 0}, {0, -180, 0}, {0, 270, 0}, {0, 180, 0}},  // a half turn, the negative way
      {RotateMode::Fast, {0, 350, 0}, {0, 10, 0}, {0, 0, 0}, {0, 10, 0}},     // across 0, not the long way
      {RotateMode::FastBeyond360, {0, 0, 0}, {0, 0, 720}, {0, 0, 0}, {0, 0, 0}},
      {RotateMode::WorldAxisAdd, {0, 90, 0}, {90, 0, 0}, {0, 90, 45}, {0, 90, 90}},
      {RotateMode::LocalAxisAdd, {0, 90, 0}, {90, 0, 0}, {45, 90, 0}, {90, 90, 0}},
  };
  for (const Case& c : cases) {
    tweens.killAll();
    o->setEulerAngles(c.start);
    tweens.rotate(*o, c.to, 1, c.mode).setEase(Ease::Linear);
    world.frame(0);
    world.frame(0.5);
    // Compared as rotations: Euler triples are not unique.
    EXPECT_NEAR(std::fabs(dot(o->rotation(), Quat::euler(c.half))), 1, 1e-5) << static_cast<int>(c.mode) << " half";
    world.frame(0.5);
    // A quaternion and its negative are the same rotation, so the dot product of two equal ones is
    // 1 or -1; hence the fabs.
    EXPECT_NEAR(std::fabs(dot(o->rotation(), Quat::euler(c.end))), 1, 1e-5) << static_cast<int>(c.mode) << " end";
  }
}

TEST_F(TweensTest, BeyondThreeSixtyTurnsThroughEveryAngle) {
  // Two full turns look like no turn at all at the half and at the end, so this samples in
  // between: 720 * 0.125 = 90.
  tweens.localRotate(*o, {0, 0, 720}, 1, RotateMode::FastBeyond360).setEase(Ease::Linear);
  world.frame(0);
  world.frame(0.125);  // 90 degrees in
  EXPECT_NEAR(o->localEulerAngles().z, 90, 1e-3);
  world.frame(0.25);  // 270
  EXPECT_NEAR(o->localEulerAngles().z, 270, 1e-3);
  world.frame(0.25);  // 450 = 90
  EXPECT_NEAR(o->localEulerAngles().z, 90, 1e-3);
}

TEST_F(TweensTest, FieldOfViewOfACamera) {
  Camera* cam = o->add<Camera>();
  cam->fieldOfView = 60;
  tweens.fieldOfView(*cam, 120, 1).setEase(Ease::Linear);
  world.frame(kDt);
  // A quarter of the way from 60 to 120.
  EXPECT_EQ(cam->fieldOfView, 75);
  world.frame(0.75);
  EXPECT_EQ(cam->fieldOfView, 120);
}

TEST(Ease, CurvesStartAtZeroEndAtOneAndHitKnownMidpoints) {
  // The enum value serves as the index into the names, so both must keep the same order.
  for (size_t i = 0; i < easeNames().size(); ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_NEAR(evaluate(e, 0), 0, 1e-6) << easeNames()[i];
    EXPECT_NEAR(evaluate(e, 1), 1, 1e-6) << easeNames()[i];
  }
  struct Case {
    Ease e;
    float t, v;
  };
  // Reference points worked out from the curves: InExpo at 0.5 is 2 to the power -5, or 0.03125,
  // and InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. InBack goes below 0 and OutBack above 1, so
  // results must not be clamped to that range.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},           {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},       {Ease::InQuint, 0.5f, 0.03125f},   {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InSine, 1.0f / 3, 0.1339746f}, {Ease::OutSine, 1.0f / 3, 0.5f},   {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutCirc, 0.4f, 0.8f},          {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::InBounce, 0.5f, 0.234375f}, {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutBounce, 0.5f, 0.5f},      {Ease::InOutElastic, 0.5f, 0.5f},  {Ease::InOutExpo, 0.5f, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(evaluate(c.e, c.t), c.v, 1e-5) << easeNames()[static_cast<int>(c.e)];
  EXPECT_EQ(easeNames()[static_cast<int>(Ease::InOutBounce)], "InOutBounce");
}

TEST_F(TweensTest, CountsTheLiveTweensOfASubtree) {
  SceneObject* course = world.create("Course");
  SceneObject* bar = world.create("Bar", world.create("Block", course));
  tweens.moveAxis(*bar, Axis::X, 1, 1);
  tweens.scale(*course, {2, 2, 2}, 0.25f);
  tweens.moveAxis(*o, Axis::X, 1, 1);
  // The count takes in the object itself and its descendants at any depth: Course's scale and the
  // move on Bar two levels down, but not the tween on o.
  EXPECT_EQ(tweens.activeCountUnder(*course), 2u);
  EXPECT_EQ(tweens.activeCountUnder(*bar), 1u);
  world.frame(kDt);  // the course's own scale completes
  EXPECT_EQ(tweens.activeCountUnder(*course), 1u);
  EXPECT_EQ(tweens.activeCount(), 2u);
}

}  // namespace
