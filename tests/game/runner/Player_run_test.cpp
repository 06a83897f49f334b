// The run loop, contacts, failure, continue, the end test and the resets.
#include <cmath>

#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "engine/media/particle_emitter.h"
#include "engine/media/skinned_mesh_renderer.h"
#include "engine/media/sound_source.h"
#include "game/level/GenerateScoreRoad.h"
#include "game/runner/CameraFollow.h"
#include "tests/game/runner/runner_fixture.h"

using engine::Vec3;
using runner_test::RunnerTest;

namespace {

// Two walls side by side across the runner's line, 3 units ahead.
constexpr const char* kTwoWalls = R"(
  {"name": "WallLeft", "tag": "Enemy", "transform": {"position": [-1, 1, 3.5], "scale": [2, 2, 1]},
   "components": [{"kind": "BoxCollider"}]},
  {"name": "WallRight", "tag": "Enemy", "transform": {"position": [1, 1, 3.5], "scale": [2, 2, 1]},
   "components": [{"kind": "BoxCollider"}]})";

// Steps of 0.02 s make the distances exact: 50 frames are one second, 4.5 units at the starting
// speed, and 10 more at speed 9 add 9 x 0.2 = 1.8.
TEST_F(RunnerTest, RunsForwardByRunSpeedEveryPhysicsStepOnlyWhilePlaying) {
  load();
  frames(30, 0.02);
  EXPECT_NEAR(runner().position().z, 0, 1e-4);  // the menu: standing still
  player->Play();
  const float z0 = runner().position().z;
  frames(50, 0.02);
  EXPECT_NEAR(runner().position().z - z0, 4.5f, 1e-3);
  game::Player::runSpeed = 9;  // a remote value takes effect at the next step
  frames(10, 0.02);
  EXPECT_NEAR(runner().position().z - z0, 4.5f + 1.8f, 1e-3);
  EXPECT_TRUE(anim("start"));
  EXPECT_FALSE(anim("menu"));
  EXPECT_FALSE(player->menuPanel->activeSelf());
  EXPECT_TRUE(player->gamePanel->activeSelf());
  EXPECT_TRUE(player->sodaText->object().activeSelf());
}

TEST_F(RunnerTest, ProgressIsTheDistanceFromTheStartOverTheCourseLength) {
  // The runner starts at z 0 and the road ends at z 20, so progress is z / 20, and z 30 further
  // down reads 1.5.
  load(R"({"name": "Road", "components": [{"kind": "GenerateScoreRoad", "fields": {"levelEndPos": "RoadEnd"}}]},
          {"name": "RoadEnd", "transform": {"position": [0, 0.7, 20]}})");
  player->Play();
  ASSERT_EQ(player->goalPlataform.get(), world.findFirst<game::GenerateScoreRoad>());
  frames(50, 0.02);
  // The frame step keeps the course length current, with or without a bar to show it.
  EXPECT_FLOAT_EQ(player->distanceOfLevel, 20);
  EXPECT_NEAR(player->BarProgressValue(), runner().position().z / 20, 1e-4);
  runner().setPosition({0, 0.7f, 30});  // past the end: not clamped here
  EXPECT_NEAR(player->BarProgressValue(), 1.5f, 1e-4);
  // The course length is now zero. Progress has to come out as 0 here, not as the infinity or NaN
  // of a division by it.
  world.find("RoadEnd")->setPosition(player->playerStartPosition);  // a road ending at the start
  EXPECT_EQ(player->BarProgressValue(), 0);
}

// The walls meet at x 0, on the runner's line, so it touches both at once. Their front faces are
// at z 3.5 - 0.5 = 3, reached within 3 / 4.5 = 0.67 s. At 1.5 s the run has therefore failed but
// the two-second wait is still on; at 3 s the panel is up.
TEST_F(RunnerTest, TwoEnemyHitsInOneStepFailOnceAndTheGameOverPanelFollowsTwoSecondsLater) {
  load(kTwoWalls);
  player->Play();
  seconds(1.5);
  EXPECT_FALSE(player->isPlaying);
  EXPECT_EQ(player->Audio->clip, player->deathPain);
  // One sound and one pulse for two contacts: the first hit ends the run, and the second finds the
  // runner no longer playing.
  EXPECT_EQ(player->Audio->playCount(), 1);
  EXPECT_EQ(pulses(), std::vector<int>{100});
  EXPECT_TRUE(anim("dead"));
  EXPECT_FALSE(anim("Playing"));
  EXPECT_FALSE(anim("start"));
  EXPECT_FALSE(player->gamePanel->activeSelf());
  EXPECT_EQ(gravity(), Vec3(0, player->onFallgravity, 0));
  const float stoppedAt = runner().position().z;
  EXPECT_LT(stoppedAt, 3.0f);
  EXPECT_FALSE(player->gameOverPanel->activeSelf());
  seconds(1.5);
  EXPECT_TRUE(player->gameOverPanel->activeSelf());
  EXPECT_NEAR(runner().position().z, stoppedAt, 0.05);  // no forward motion after a failure
  // An enemy met while not playing is ignored.
  player->onCollisionBegin({world.find("WallLeft"), "Enemy"});
  EXPECT_EQ(player->Audio->playCount(), 1);
}

TEST_F(RunnerTest, AHitShowsAtOnceWithABurstAndAShortCameraShake) {
  load();
  player->Play();
  frames(2);
  // The shake is read from the local position of the rig's child, which leaves out the rig's own
  // movement as it follows the runner.
  const engine::SceneObject* camera = world.find("Rig")->child(0);
  ASSERT_TRUE(camera);
  const Vec3 rest = camera->localPosition();
  // The ground stands in for an enemy: the handler goes by the tag in the contact, not by the
  // object's own.
  player->onCollisionBegin({world.find("Ground"), "Enemy"});
  EXPECT_EQ(player->crashBurst->playCount(), 1);
  EXPECT_EQ(player->Audio->clip, player->deathPain);
  frames(3);
  EXPECT_GT(std::fabs(camera->localPosition().x - rest.x), 0.01f);
  seconds(0.5);  // well before the game-over panel
  // Compared exactly, since the shake must put the camera back where it was. A small remainder
  // would add up over repeated hits.
  EXPECT_EQ(camera->localPosition(), rest);
  EXPECT_FALSE(player->gameOverPanel->activeSelf());
}

// Starts each test from a failed run with the game-over panel showing: the 2.5 s outlast the two
// seconds the panel takes to appear.
struct ContinueTest : RunnerTest {
  void SetUp() override {
    RunnerTest::SetUp();
    load();
    player->Play();
    frames(2);
    player->onCollisionBegin({world.find("Ground"), "Enemy"});
    seconds(2.5);
  }
};

TEST_F(ContinueTest, LiftsTheRunnerAndCountsDownInRealTimeWithGameTimeStopped) {
  const Vec3 before = runner().position();
  const float empty = backX();
  // Taken from the real clock because game time stops during the countdown and could not measure
  // it.
  const double started = world.time().realtime;
  player->ContinueWithVideo();
  EXPECT_EQ(runner().position(), before + Vec3(0, 10, 0));
  EXPECT_TRUE(player->isPlaying);
  EXPECT_TRUE(anim("Playing") && anim("start") && !anim("dead"));
  EXPECT_TRUE(player->gamePanel->activeSelf());
  EXPECT_FALSE(player->gameOverPanel->activeSelf());
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].name, "AdRewardedContinueGame");
  EXPECT_EQ(analytics.events()[0].parameter, "Watched");
  EXPECT_EQ(analytics.events()[0].value, 1);

  // The refill runs in this first 0.1 s, before game time stops. The body grows by 1.0 in scale,
  // which is 100 soda.
  seconds(0.1);
  EXPECT_FLOAT_EQ(backX(), empty + 1.0f);  // low bottle: 100 soda
  EXPECT_EQ(label(), "100");
  EXPECT_EQ(world.time().timeScale, 0);
  const engine::Text* counter = player->counterToContinueTxt.get();
  EXPECT_TRUE(counter->object().activeSelf());
  const double gameTime = world.time().time;
  const float y = runner().position().y;
  std::vector<std::string> shown;
  // The limit of 200 frames, about 3.3 s, ends the loop even if the countdown never lets game time
  // go again. Only changes of the text are noted, so the list holds the order of the numbers and
  // not how long each one stayed.
  for (int i = 0; i < 200 && world.time().timeScale == 0; ++i) {
    if (shown.empty() || shown.back() != counter->text) shown.push_back(counter->text);
    EXPECT_EQ(world.time().time, gameTime);
    EXPECT_EQ(runner().position().y, y);
    frames(1);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
  // 0.1 s before the stop plus one second for each of the three numbers, within one and a half
  // frames.
  EXPECT_NEAR(world.time().realtime - started, 3.1, 1.5 / 60);
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_FALSE(counter->object().activeSelf());
}

TEST_F(ContinueTest, RefillsOnlyABottleBelowScaleOne) {
  struct Case {
    float x, after;
  };
  // The limit is strict: 0.99 gains a full 1.0 and becomes 1.99, while exactly 1.0 stays as it is.
  for (const Case c : {Case{0.99f, 1.99f}, Case{1.0f, 1.0f}, Case{1.5f, 1.5f}}) {
    // The first case continues the failure from SetUp. The later ones find the runner playing
    // again, so they fail it once more and wait for the panel.
    if (player->isPlaying) {  // each case continues a failed run of its own
      player->onCollisionBegin({world.find("Ground"), "Enemy"});
      seconds(2.5);
    }
    player->Back->setLocalScale({c.x, c.x, c.x});
    player->ContinueWithVideo();
    // Longer than the 3.1 s of the whole continue, so the next case starts with game time running.
    seconds(3.5);
    EXPECT_FLOAT_EQ(backX(), c.after) << c.x;
    EXPECT_EQ(world.time().timeScale, 1);
  }
}

// A half-full bottle in a started run, with the detector at z 10. With no forward speed, z changes
// only where a test sets it, which lets the limit be tested exactly.
struct EndTest : RunnerTest {
  void SetUp() override {
    RunnerTest::SetUp();
    load(R"({"name": "End", "transform": {"position": [0, 0, 10]}, "components": [{"kind": "EndDetector"}]})");
    frames(1);
    game::Player::runSpeed = 0;  // placed by hand
    fill(0.5f);
    player->Play();
  }
};

TEST_F(EndTest, TheEndTestNeedsAZStrictlyBeyondTheDetector) {
  ASSERT_EQ(player->endDetector.get(), world.find("End"));
  runner().setPosition({0, 0.7f, 10});
  // Held from before the end, so that the jet is running when the detector is passed and the
  // checks below can show that the end stops it.
  press(true);
  frames(2);
  EXPECT_TRUE(player->isPlaying);
  EXPECT_FALSE(player->endDetected);
  runner().setPosition({0, 0.7f, 10.001f});
  frames(1);
  EXPECT_FALSE(player->isPlaying);
  EXPECT_TRUE(player->endDetected);
  EXPECT_FALSE(player->isJumping);
  EXPECT_EQ(player->runningSequences("LoseLiquid"), 0);
  EXPECT_FALSE(player->waterJet->isEmitting());
  EXPECT_FALSE(player->sodaText->object().activeSelf());
  EXPECT_FALSE(player->gamePanel->activeSelf());
  EXPECT_TRUE(anim("run"));
  EXPECT_FALSE(anim("jump"));
  engine::Camera* camera = engine::Camera::main(world);
  // Gives the camera time to finish widening its view to 120 degrees.
  seconds(1.1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 120);
  // Coasting: forward without input until the finish trigger.
  game::Player::runSpeed = 4.5f;
  const float z = runner().position().z;
  const double sodaBefore = player->sodaAmount;
  // Released for a frame and pressed again, so that a fresh press is tried during the coasting as
  // well as a held one. Neither may use up soda.
  press(false);
  frames(1);
  press(true);
  seconds(1, 0.02);
  EXPECT_NEAR(runner().position().z - z, 4.5f, 0.1);
  EXPECT_EQ(player->sodaAmount, sodaBefore);
  player->onTriggerEntered({world.find("End"), "finish"});
  EXPECT_TRUE(player->finish && player->wasFinished);
  const float stop = runner().position().z;
  frames(2, 0.02);  // no forward motion; the end launch follows, a step later
  EXPECT_EQ(runner().position().z, stop);
}

// The trigger alone sets finish and hides the game panel. Passing the detector is what ends
// isPlaying, so until then a press still starts the jet.
TEST_F(EndTest, TheFinishTriggerBeforeTheDetectorLeavesTheRunOn) {
  player->onTriggerEntered({world.find("End"), "finish"});
  EXPECT_TRUE(player->finish);
  EXPECT_TRUE(player->isPlaying);
  EXPECT_FALSE(player->gamePanel->activeSelf());
  press(true);
  frames(2);
  EXPECT_TRUE(player->isJumping);  // input still acts
}

TEST_F(RunnerTest, GroundContactsDriveTheRunAndJumpParameters) {
  load();
  frames(5, 0.02);
  EXPECT_TRUE(anim("run"));
  EXPECT_FALSE(anim("jump"));
  EXPECT_TRUE(player->onGround);
  // Lifted off without a jump: losing the contact is enough to switch the parameters, and the fall
  // back down switches them again.
  runner().setPosition({0, 5, 0});
  frames(2, 0.02);
  EXPECT_FALSE(player->onGround);
  EXPECT_TRUE(anim("jump"));
  EXPECT_FALSE(anim("run"));
  seconds(2, 0.02);
  EXPECT_TRUE(player->onGround);
  EXPECT_TRUE(anim("run"));
}

TEST_F(RunnerTest, TheRigFollowsXAndZExactlyAndHeightWithALag) {
  load();
  game::CameraFollow* rig = world.findFirst<game::CameraFollow>();
  ASSERT_TRUE(rig);
  EXPECT_EQ(rig->objectToFollow.get(), &runner());
  player->Play();
  frames(1, 0.02);
  // Puts the rig at its full offset at once, so the lag measured next starts from zero. After the
  // runner rises by 3, one frame must close part of that gap but not all of it.
  rig->SetCamFast();
  EXPECT_EQ(rig->object().position(), runner().position() + Vec3(rig->offestX, rig->offestY, rig->offestZ));
  runner().setPosition(runner().position() + Vec3(0, 3, 0));
  frames(1, 0.02);
  const Vec3 r = runner().position(), c = rig->object().position();
  EXPECT_FLOAT_EQ(c.x, r.x + rig->offestX);
  EXPECT_FLOAT_EQ(c.z, r.z + rig->offestZ);
  const float gap = r.y + rig->offestY - c.y;
  EXPECT_GT(gap, 0);
  EXPECT_LT(gap, 3);
  EXPECT_FLOAT_EQ(rig->interpolation, rig->speed * 0.02f);
  rig->isPlaying = false;  // stopped for good; the close-up glide still moves it
  frames(5, 0.02);
  EXPECT_EQ(rig->object().position(), c);
  // The glide goes to the second set of offsets and takes moveTime; the extra 0.1 s lets it end.
  rig->setCamPosition();
  seconds(rig->moveTime + 0.1);
  EXPECT_NEAR(distance(rig->object().position(), r + Vec3(rig->offestX2, rig->offestY2, rig->offestZ2)), 0, 0.5);
}

TEST_F(RunnerTest, RestoreCharacterWearsTheSavedHatAndColour) {
  struct Case {
    int hat, colour;
    bool saved;
  };
  load();
  // The order matters: the unsaved case must come before anything is written to the preferences,
  // and the last one leaves hat 1 on, which the check after the setters relies on.
  for (const Case c : {Case{0, 0, false}, Case{2, 1, true}, Case{1, 3, true}}) {  // nothing saved first
    if (c.saved) {
      world.prefs().setInt("playerhat", c.hat);
      world.prefs().setInt("playercolor", c.colour);
    }
    player->RestoreCharacter();
    EXPECT_EQ(game::Player::M_HAT, c.hat);
    EXPECT_EQ(game::Player::M_COLOR, c.colour);
    // Goes through the whole list, since the hat of the case before has to come off as well as the
    // new one go on.
    for (size_t i = 0; i < player->HATS.size(); ++i)
      EXPECT_EQ(player->HATS[i]->activeSelf(), static_cast<int>(i) == c.hat) << c.hat;
    EXPECT_EQ(runner().getInChild<engine::SkinnedMeshRenderer>(1)->material, player->COLORS[c.colour]);
  }
  // The store's setters save the choice and leave the look alone until the next creation.
  game::Player::SetHatNumber(world.prefs(), 0);
  game::Player::SetColorNumber(world.prefs(), 2);
  EXPECT_EQ(world.prefs().getInt("playerhat"), 0);
  EXPECT_EQ(world.prefs().getInt("playercolor"), 2);
  // Still the hat of the last case, although 0 has been saved since.
  EXPECT_TRUE(player->HATS[1]->activeSelf());
  // A saved number beyond the scene's lists is reported and read as absent.
  world.prefs().setInt("playerhat", 7);
  world.prefs().setInt("playercolor", -1);
  player->RestoreCharacter();
  EXPECT_EQ(game::Player::M_HAT, 0);
  EXPECT_EQ(game::Player::M_COLOR, 0);
  EXPECT_TRUE(player->HATS[0]->activeSelf());
  const auto& lines = world.log().lines();
  // Stops the test before the next line, where size() - 2 on a shorter log would wrap round to a
  // huge index.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Preferences: saved \"playerhat\" is 7, outside 0 to 5; reading it as absent");
  EXPECT_EQ(lines.back(), "Preferences: saved \"playercolor\" is -1, outside 0 to 5; reading it as absent");
}

// The three seconds take the runner into the walls and past the wait for the game-over panel, so
// the resets have a failed run, an open panel and a part-filled bottle to undo. Both are called,
// in the order the other tests use.
TEST_F(RunnerTest, ResetsBringTheRunnerBackToTheMenu) {
  load(kTwoWalls);
  player->Play();
  fill(0.3f);
  seconds(3);
  player->resetplayerToNextLevel();
  player->ResetPlayer();
  EXPECT_FALSE(player->isPlaying || player->isJumping || player->endDetected || player->finish || player->doAnim);
  EXPECT_TRUE(player->onGround);
  EXPECT_EQ(player->Back->localScale(), player->originScale);
  EXPECT_EQ(player->sodaAmount, 0);
  // The failure cleared "Playing", so the reset has to set it again along with "menu"; the
  // parameters in the list below must all be off.
  EXPECT_TRUE(anim("menu") && anim("Playing"));
  for (const char* p : {"dead", "start", "jump", "shake", "end", "stop"}) EXPECT_FALSE(anim(p)) << p;
  EXPECT_FALSE(player->gameOverPanel->activeSelf());
  EXPECT_TRUE(player->gamePanel->activeSelf());
  EXPECT_FALSE(player->fillCokeParent->object().activeSelf());
  EXPECT_EQ(player->fillCokeParent->object().localScale(), Vec3(0.33f, 0.33f, 0.33f));
  EXPECT_EQ(player->fillCoke->fillAmount(), 0);
}

}  // namespace
