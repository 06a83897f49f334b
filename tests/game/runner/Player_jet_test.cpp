// The jet, gravity and the soda meter of the runner.
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_emitter.h"
#include "engine/media/sound_source.h"
#include "engine/physics/box_collider.h"
#include "game/runner/BounceSet.h"
#include "tests/game/runner/runner_fixture.h"

using engine::Vec3;
using runner_test::RunnerTest;

namespace {

// Frames of 0.02 s: one physics step each, so a frame's forces show in the
// next frame's velocity.
constexpr double kStep = 0.02;

struct JetTest : RunnerTest {
  void SetUp() override {
    RunnerTest::SetUp();
    load();
    player->Play();
    runner().setPosition({0, 6, 0});  // in the air, clear of the ground
  }
  float jet() const { return player->jumpForce * static_cast<float>(kStep); }  // the push of one Jump
  float dv(float force) const { return force * static_cast<float>(kStep) / body().mass; }
};

TEST_F(JetTest, JumpRunsTwiceOnTheDownFrameAndAFallingBottleStopsDead) {
  fill(0.5f);
  frames(1, kStep);
  body().setVelocity({0, -3, 2});
  press(true);
  frames(1, kStep);                            // down: Jump twice
  EXPECT_EQ(body().velocity(), Vec3::zero());  // falling: stopped dead, x and z too
  EXPECT_EQ(gravity(), Vec3(0, player->onJumpGravity, 0));
  EXPECT_TRUE(player->isJumping);
  EXPECT_TRUE(player->waterJet->isEmitting());
  frames(1, kStep);  // the down frame's holding pushes once, not twice
  const float g = player->onJumpGravity * static_cast<float>(kStep);
  const float first = body().velocity().y;
  EXPECT_NEAR(first, dv(jet()) + g, 1e-4);
  frames(1, kStep);
  EXPECT_NEAR(body().velocity().y - first, dv(jet()) + g, 1e-4);
}

TEST_F(JetTest, ClimbSpeedIsCappedAtTheStepsPushWhateverTheFrameRate) {
  for (const double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
    SCOPED_TRACE(dt);
    fill(0.5f);
    press(false);
    frames(1, dt);
    body().setVelocity({0, 50, 3});
    press(true);
    frames(1, dt);
    seconds(0.05, dt);  // a step or more after the press
    EXPECT_NEAR(body().velocity().y, jet() + dv(jet()) + player->onJumpGravity * static_cast<float>(kStep), 1e-3);
    EXPECT_EQ(body().velocity().z, 0);
  }
  // A rising bottle below the cap keeps its speed and gains the push.
  body().setVelocity({0, 1, 0});
  frames(1, kStep);
  EXPECT_GT(body().velocity().y, 1.0f);
}

TEST_F(JetTest, AnEmptyBottleOnlySwitchesGravityAndTheReleasePulses) {
  press(true);
  frames(5, kStep);
  EXPECT_EQ(gravity(), Vec3(0, player->onJumpGravity, 0));
  EXPECT_FALSE(player->isJumping);
  EXPECT_FALSE(player->waterJet->isEmitting());
  EXPECT_EQ(player->runningSequences("LoseLiquid"), 0);
  EXPECT_LT(body().velocity().y, 0);  // no push: it falls under the jump gravity
  press(false);
  frames(1, kStep);
  EXPECT_EQ(gravity(), Vec3(0, player->onFallgravity, 0));
  EXPECT_EQ(pulses(), std::vector<int>{100});
}

TEST_F(JetTest, PointerOutsideARunDoesNothing) {
  const Vec3 before = gravity();
  fill(0.5f);
  player->isPlaying = false;
  press(true);
  frames(3, kStep);
  press(false);
  frames(1, kStep);
  EXPECT_EQ(gravity(), before);
  EXPECT_FALSE(player->isJumping);
  EXPECT_TRUE(pulses().empty());
}

// Exact binary fractions, so that the ticks land exactly on the empty bottle.
TEST_F(JetTest, DrainTicksShrinkTheBodyAndTheLabelLagsOneTick) {
  player->originScale = {0.5f, 0.5f, 0.5f};
  player->decressValue = 0.125f;
  player->timeToLoseLiquid = 0.1f;
  player->cokeMultiply = 0.01f;
  fill(0.375f);  // 37.5 soda: three ticks
  frames(1);
  std::vector<std::string> labels;
  std::vector<float> fills;
  press(true);
  for (int i = 0; i < 40; ++i) {
    frames(1);
    if (labels.empty() || labels.back() != label()) {
      labels.push_back(label());
      fills.push_back(player->fillCoke->fillAmount());
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"38", "25", "13", "0"}));
  EXPECT_FLOAT_EQ(fills[0], 0.375f);
  EXPECT_FLOAT_EQ(fills[2], 0.125f);
  EXPECT_EQ(backX(), 0.5f);
  EXPECT_EQ(player->sodaAmount, 0);
  EXPECT_EQ(pulses(), (std::vector<int>{1, 1, 1, 100}));  // three ticks, then the empty bottle stops the jet
  EXPECT_FALSE(player->isJumping);
  EXPECT_EQ(player->runningSequences("LoseLiquid"), 0);
  EXPECT_EQ(gravity(), Vec3(0, player->onJumpGravity, 0));  // still held: every frame sets it again
}

TEST_F(JetTest, TheAmountNeverGoesBelowZero) {
  player->Back->setLocalScale(player->originScale - Vec3(0.2f, 0.2f, 0.2f));
  frames(1);
  EXPECT_EQ(player->sodaAmount, 0);
}

TEST_F(JetTest, BouncePadThrowsWithItsStrengthAndKeepsTheJet) {
  engine::SceneObject* pad = world.create("Pad");
  pad->tag = "Bounce";
  pad->add<game::BounceSet>()->Jump = 50;
  player->isJumping = true;  // as if the jet ran: the bounce leaves it alone
  frames(1, kStep);
  body().setVelocity(Vec3::zero());
  const size_t before = vibrator.pulses().size();
  player->onCollisionBegin({pad, "Bounce"});
  EXPECT_EQ(gravity(), Vec3(0, player->onFallgravity, 0));
  EXPECT_EQ(vibrator.pulses().size(), before + 1);
  EXPECT_EQ(vibrator.pulses().back().milliseconds, 200);
  EXPECT_EQ(player->Audio->clip, player->bounceSound);
  EXPECT_TRUE(player->Audio->isPlaying());
  EXPECT_EQ(player->bounceParticle->playCount(), 1);
  EXPECT_TRUE(player->isJumping);
  frames(1, kStep);
  EXPECT_NEAR(body().velocity().y, dv(50 * 100 * static_cast<float>(kStep)) + player->onFallgravity * kStep, 1e-4);
  // A "Bounce" object without a strength is bad course data: reported, and it throws nothing.
  engine::SceneObject* bare = world.create("BarePad");
  bare->tag = "Bounce";
  body().setVelocity(Vec3::zero());
  player->onCollisionBegin({bare, "Bounce"});
  EXPECT_EQ(world.log().lines().back(), "Player: bounce pad BarePad has no BounceSet; no throw");
  frames(1, kStep);
  EXPECT_NEAR(body().velocity().y, player->onFallgravity * kStep, 1e-4);
}

// A soda pickup as the course carries it.
std::string pickupAt(float z) {
  return R"({"name": "Pickup", "tag": "soda", "transform": {"position": [0, 0.7, )" + std::to_string(z) + R"(]},
     "components": [{"kind": "MeshRenderer"}, {"kind": "BoxCollider", "fields": {"isTrigger": true}}],
     "children": [{"name": "Splash", "components": [{"kind": "ParticleEmitter"}]},
                  {"name": "Cap", "components": [{"kind": "MeshRenderer"}]}]})";
}

TEST_F(RunnerTest, PickupGrowsTheSodaBodyOnceAndSwitchesItselfOff) {
  load(pickupAt(2));
  player->Play();
  const float empty = backX();
  seconds(1);
  engine::SceneObject* pickup = world.find("Pickup");
  EXPECT_FALSE(pickup->get<engine::MeshRenderer>()->enabled());
  EXPECT_FALSE(pickup->getInChild<engine::MeshRenderer>(1)->enabled());
  EXPECT_FALSE(pickup->get<engine::BoxCollider>()->enabled());
  EXPECT_EQ(pickup->getInChild<engine::ParticleEmitter>(0)->playCount(), 1);
  EXPECT_TRUE(pickup->activeSelf());
  EXPECT_EQ(player->sodaSplashClip->playCount(), 1);
  EXPECT_NEAR(backX(), empty + player->animationScaleValue, 1e-5);
  EXPECT_EQ(player->nextScale, player->Back->localScale());
  EXPECT_NEAR(player->sodaAmount, player->animationScaleValue * 100, 1e-3);
  EXPECT_EQ(label(), "0");  // shows the amount from before the pickup until the next tick or pickup
  seconds(1);
  EXPECT_NEAR(backX(), empty + player->animationScaleValue, 1e-5);  // taken once
}

TEST_F(RunnerTest, ASecondPickupDuringTheGrowthAddsToThePartlyGrownBody) {
  load();
  engine::SceneObject* a = world.create("A");
  engine::SceneObject* b = world.create("B");
  const float empty = backX();
  const float step = player->animationScaleValue;
  player->onTriggerEntered({a, "soda"});
  EXPECT_NEAR(player->nextScale.x, empty + step, 1e-6);
  frames(3);  // 0.05 s of the 0.1 s growth
  const float partly = backX();
  EXPECT_GT(partly, empty);
  EXPECT_LT(partly, empty + step);
  player->onTriggerEntered({b, "soda"});
  EXPECT_NEAR(player->nextScale.x, partly + step, 1e-6);
  seconds(0.5);
  EXPECT_NEAR(backX(), partly + step, 1e-5);
}

// The real runner dropped onto a pad as the course lays it, from a table of
// heights at several frame rates: the throw lifts it as high every time, since
// the landing is over before the pad's force acts.
TEST_F(RunnerTest, BouncePadThrowsAsHighFromEveryDropHeight) {
  load(R"({"name": "Pad", "tag": "Bounce", "transform": {"position": [0, 0.1, 0], "scale": [2.4, 0.2, 1.6]},
           "components": [{"kind": "BoxCollider"}, {"kind": "BounceSet", "fields": {"Jump": 30}}]})");
  world.system<engine::PhysicsWorld>().setGravity({0, player->onFallgravity, 0});
  const float padTop = 0.2f, restY = padTop + 0.7f;  // the capsule's centre is 0.7 above its bottom
  const float dv = world.find("Pad")->get<game::BounceSet>()->Jump * 100 * 0.02f * 0.02f / body().mass;
  // The rise of a body thrown at dv, stepped as the physics steps it.
  const float g = player->onFallgravity * 0.02f;
  float expected = 0;
  for (float v = dv + g; v > 0; v += g) expected += v * 0.02f;
  for (double fps : {30.0, 60.0, 144.0}) {
    for (float height : {0.5f, 1.0f, 2.0f, 3.5f, 5.0f, 8.0f}) {
      SCOPED_TRACE(std::to_string(fps) + " fps, from " + std::to_string(height));
      runner().setPosition({0, restY + height, 0});
      body().setVelocity(Vec3::zero());
      // Down onto the pad, up from it, and the highest point of the way up.
      bool thrown = false;
      float peak = 0;
      for (int i = 0; i < fps * 5; ++i) {
        frames(1, 1 / fps);
        const float y = runner().position().y, vy = body().velocity().y;
        if (!thrown && vy > 0) thrown = true;
        if (thrown) peak = std::max(peak, y - restY);
        if (thrown && vy < 0) break;
      }
      ASSERT_TRUE(thrown);
      EXPECT_NEAR(peak, expected, 0.05f * expected);
    }
  }
}

}  // namespace
