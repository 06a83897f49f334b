// The end launch, the win sequence and what the resets leave of them.
#include "engine/media/particle_emitter.h"
#include "engine/media/sound_source.h"
#include "engine/tween/tweens.h"
#include "game/runner/CameraFollow.h"
#include "tests/game/runner/runner_fixture.h"

using engine::Vec3;
using runner_test::RunnerTest;

namespace {

struct LevelEndTest : RunnerTest {
  void SetUp() override {
    RunnerTest::SetUp();
    load(R"({"name": "LevelComplete", "active": false})");
    player->levelCompletedPanel = world.find("LevelComplete");
    player->FindCamera();
    frames(10, 0.02);  // settled on the ground
  }
  // Finished, standing on the ground: the next physics step's contact launches.
  void finishWith(float meter) {
    player->finish = player->wasFinished = true;
    player->fillCoke->setFillAmount(meter);
  }
};

// The press-fast meter's reading adds its share on top.
TEST_F(LevelEndTest, TheLaunchFollowsTheMeterDownToAnEleventhAndThePressFastReading) {
  struct Case {
    float meter, press, k;
    const char* logged;
  } cases[] = {{1, 0, 1, "1"},
               {0.5f, 0, 0.5f, "0.5"},
               {0, 0, 0.11f, "0.11"},
               {0.05f, 0, 0.11f, "0.11"},
               {0.5f, 0.4f, 0.7f, "0.7"},
               {0, 0.5f, 0.165f, "0.165"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.meter) + " pressed " + std::to_string(c.press));
    game::Player::forceMultiplierOfFingerPress = c.press;
    runner().setPosition({0, 0.7f, 0});
    body().setVelocity({});
    player->animationWasDone = player->onAir = false;
    frames(5, 0.02);
    finishWith(c.meter);
    frames(1, 0.02);  // the contact starts the launch; its first step runs at once
    EXPECT_TRUE(player->animationWasDone);
    EXPECT_EQ(gravity(), Vec3(0, player->onJumpGravity, 0));
    EXPECT_FALSE(player->onAir);
    frames(1, 0.02);  // the force is added
    EXPECT_TRUE(player->onAir && player->cameraFollow->onAir);
    EXPECT_EQ(world.log().lines().back(), c.logged);
    frames(1, 0.02);  // and acts over one step: dv = F * step / mass
    const float mass = body().mass;
    EXPECT_NEAR(body().velocity().z, player->endAnimationForceForward * c.k * 0.02f / mass, 0.05f);
    EXPECT_NEAR(body().velocity().y, player->endAnimationForceVertical * c.k * 0.02f / mass, 0.05f);
    EXPECT_EQ(player->runningSequences("endAnimation"), 0);
    EXPECT_EQ(player->runningSequences("emptyCokeUi"), c.meter > 0 ? 1 : 0);  // an empty meter has nothing to empty
    EXPECT_TRUE(player->waterJet->isEmitting());
    EXPECT_TRUE(anim("shake"));
    player->ResetPlayer();
  }
  game::Player::forceMultiplierOfFingerPress = 0;
}

// Notes the runner's velocity at the start of every physics step, that is,
// as the step before left it.
class StepProbe : public engine::Component {
  FIZZ_COMPONENT(StepProbe)
  static void reflect(engine::Reflect<StepProbe>&) {}
  engine::Rigidbody* body = nullptr;
  std::vector<Vec3> velocities;
  void onPhysicsStep() override { velocities.push_back(body->velocity()); }
};

// A finished runner that lands hard: the launch that its landing starts acts in
// full, so the step after the force was added leaves the Part's change of
// velocity, at every frame rate.
TEST_F(LevelEndTest, TheLaunchAfterAFastLandingGivesItsFullChangeAtEveryFrameRate) {
  auto* probe = world.create("Probe")->add<StepProbe>();
  probe->body = &body();
  const float dt = 0.02f, mass = body().mass;
  for (double fps : {30.0, 50.0, 60.0, 90.0, 120.0, 144.0}) {
    for (float landing : {-4.0f, -12.0f, -25.0f}) {
      SCOPED_TRACE(std::to_string(fps) + " fps, landing at " + std::to_string(landing));
      player->ResetPlayer();
      world.system<engine::PhysicsWorld>().setGravity({0, player->onFallgravity, 0});
      runner().setPosition({0, 3, 0});
      body().setVelocity({0, landing, 0});
      finishWith(1);
      // Down, then the landing's contact starts the launch; a frame later it adds the force.
      size_t stepsBefore = 0;
      for (int i = 0; i < fps * 2 && !player->onAir; ++i) {
        frames(1, 1 / fps);
        stepsBefore = probe->velocities.size();
      }
      ASSERT_TRUE(player->onAir);
      // The next step is the launch; the one after it sees what the launch left.
      while (probe->velocities.size() < stepsBefore + 2) frames(1, 1 / fps);
      const Vec3 v = probe->velocities[stepsBefore + 1];
      EXPECT_NEAR(v.z, player->endAnimationForceForward * dt / mass, 1e-3);
      EXPECT_NEAR(v.y, player->endAnimationForceVertical * dt / mass + player->onJumpGravity * dt, 1e-3);
    }
  }
}

TEST_F(LevelEndTest, TheLaunchLeavesOnlyYAndZFreeForGoodAndRunsOnce) {
  auto& b = body();
  b.freezePositionX = b.freezeRotationX = b.freezeRotationY = b.freezeRotationZ = false;
  b.freezePositionY = b.freezePositionZ = true;  // replaced, not added to
  finishWith(0.3f);
  player->onCollisionPersist({world.find("GamePanel"), "Untagged"});  // resting on anything launches
  player->onCollisionPersist({world.find("Ground"), "Ground"});
  EXPECT_EQ(player->runningSequences("endAnimation"), 1);
  frames(1, 0.02);
  EXPECT_TRUE(b.freezePositionX && b.freezeRotationX && b.freezeRotationY && b.freezeRotationZ);
  EXPECT_FALSE(b.freezePositionY || b.freezePositionZ);
  player->resetplayerToNextLevel();
  player->ResetPlayer();
  EXPECT_TRUE(b.freezePositionX && b.freezeRotationX && b.freezeRotationY && b.freezeRotationZ);
  EXPECT_EQ(gravity(), Vec3(0, player->onJumpGravity, 0)) << "no reset restores the gravity";
}

TEST_F(LevelEndTest, TheWinWaitsForRestThenTheCameraMoveThenOneAndAHalfSeconds) {
  struct Case {
    float landingSpeed;  // forward speed on landing
    bool waits;
  } cases[] = {{0, false}, {-2, false}, {3, true}};  // sliding backwards counts as rest
  for (const Case& c : cases) {
    SCOPED_TRACE(c.landingSpeed);
    world.system<engine::PhysicsWorld>().setGravity({0, -14, 0});
    player->levelCompletedPanel->setActive(false);
    player->onAir = true;  // launched, about to land
    player->fillCokeParent->object().setActive(true);
    runner().setPosition({0, 0.75f, 0});
    body().setVelocity({0, -1, c.landingSpeed});
    double landed = -1, rest = -1, shown = -1;
    for (int i = 0; i < 600 && shown < 0; ++i) {
      world.frame(0.01);
      if (landed < 0 && player->runningSequences("winAnimation")) landed = world.time().time;
      if (rest < 0 && anim("stop")) rest = world.time().time;
      if (player->levelCompletedPanel->activeSelf()) shown = world.time().time;
    }
    ASSERT_GE(landed, 0);
    ASSERT_GE(rest, 0);
    EXPECT_FALSE(player->onAir);
    EXPECT_FALSE(player->fillCokeParent->object().activeSelf());
    EXPECT_TRUE(anim("end"));
    if (c.waits) EXPECT_GT(rest - landed, 0.2);
    else EXPECT_LT(rest - landed, 0.05);
    EXPECT_NEAR(shown - rest, player->cameraFollow->moveTime + 1.5, 0.02);
    EXPECT_TRUE(player->doAnim);
    EXPECT_FALSE(player->cameraFollow->isPlaying);
    ASSERT_TRUE(player->endCamPosition);
    EXPECT_EQ(player->cameraFollow->object().parent(), player->endCamPosition.get());
    EXPECT_EQ(player->endCamPosition->name, "EndCamPosition");
    EXPECT_TRUE(player->misionPassedMusic->isPlaying());
    EXPECT_EQ(player->Audio->clip, player->winning);
    EXPECT_NEAR(runner().eulerAngles().y, 180, 0.5) << "half a turn";
    player->resetplayerToNextLevel();
    player->ResetPlayer();
    player->cameraFollow->object().setParent(nullptr);  // the rig for the next case
    player->cameraFollow->isPlaying = true;
    world.destroy(player->endCamPosition.get());
    world.frame(0.01);
  }
}

TEST_F(LevelEndTest, ASecondLandingDoesNotStartTheWinAgain) {
  player->onAir = true;
  player->onCollisionBegin({world.find("Ground"), "Ground"});
  EXPECT_FALSE(player->onAir);
  player->onCollisionBegin({world.find("Ground"), "Ground"});
  EXPECT_EQ(player->runningSequences("winAnimation"), 1);
}

}  // namespace
