/*
 * Checks how the runner turns, walks, stands and dies, all steered by keys in the saved settings:
 * Direction and Speed guide the walk, IsStart and Helper decide whether it goes, and Deads with
 * gamesPlayed decide whether a game is lost. The runner writes its own place back to PlayerX and
 * PlayerZ. The fixture hangs it in the air without gravity and takes one step before each test, so
 * a change of place comes from its walk or from the test itself.
 */
#include "game/spawner_mode/PlayerController.h"

#include <cmath>

#include "engine/media/animator.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/spawner_mode/mode_fixture.h"

namespace {

using game::spawner::PlayerController;

// The runner on no ground, its body without gravity, so only its walk moves it.
struct WalkerTest : mode_test::ModeTest {
  PlayerController* runner = nullptr;
  engine::SceneObject* play = nullptr;
  void SetUp() override {
    ModeTest::SetUp();
    play = world.create("Play");
    runner = make<PlayerController>("Runner",
                                    [&](PlayerController& r) {
                                      r.rb = r.object().add<engine::Rigidbody>();
                                      r.rb->useGravity = false;
                                      r.anim = r.object().add<engine::Animator>();
                                      r.play = play;
                                    },
                                    {1, 0.6f, -2});
    // Set to values a new game must not keep, so that the first test can tell a reset from a store
    // that was empty anyway.
    prefs.setInt("Direction", 1);  // reset on the first frame
    prefs.setInt("Deads", 3);
    steps(1);
  }
  engine::Vec3 at() const { return runner->object().position(); }
};

TEST_F(WalkerTest, TheFirstFrameFacesPlusZWithXFrozen) {
  EXPECT_EQ(getInt("Direction"), 0);
  EXPECT_EQ(getInt("Deads"), 0);
  EXPECT_NEAR(runner->object().eulerAngles().y, 0, 1e-3f);
  EXPECT_TRUE(runner->rb->freezePositionX);
  EXPECT_FALSE(runner->rb->freezePositionZ);
  EXPECT_FALSE(runner->rb->freezePositionY);
}

TEST_F(WalkerTest, ADirectionChangeTurnsItAndFreezesTheOtherAxis) {
  // 7 turns the runner just as 1 does. The 0 between them brings it back to +z, so the last case
  // has to make a real turn.
  struct Case {
    int direction;
    float yaw;
    bool frozenX, frozenZ;
  } cases[] = {{1, -90, false, true}, {0, 0, true, false}, {7, -90, false, true}};
  for (const Case& c : cases) {
    prefs.setInt("Direction", c.direction);
    steps(1);
    EXPECT_EQ(runner->direction, c.direction);
    // The facing follows from the yaw as (sin, cos) on x and z: -90 degrees gives x -1 and z 0.
    EXPECT_NEAR(runner->object().forward().x, std::sin(c.yaw * 3.14159265f / 180), 1e-4f) << c.direction;
    EXPECT_NEAR(runner->object().forward().z, std::cos(c.yaw * 3.14159265f / 180), 1e-4f) << c.direction;
    EXPECT_EQ(runner->rb->freezePositionX, c.frozenX) << c.direction;
    EXPECT_EQ(runner->rb->freezePositionZ, c.frozenZ) << c.direction;
    EXPECT_TRUE(runner->rb->freezeRotationX && runner->rb->freezeRotationY && runner->rb->freezeRotationZ);
  }
}

TEST_F(WalkerTest, ItWalksAtTheSpeedKeyAlongItsFacingAndPublishesItsPlaceEveryStep) {
  prefs.setFloat("Speed", 4.5f);
  prefs.setInt("IsStart", 1);
  for (int i = 0; i < 50; ++i) {
    // The keys hold the place from before the step's walk, so they trail the runner by one step,
    // 4.5 * 0.02 = 0.09 here.
    const engine::Vec3 before = at();  // published, then walked from
    steps(1);
    EXPECT_FLOAT_EQ(getFloat("PlayerZ"), before.z);
    EXPECT_FLOAT_EQ(getFloat("PlayerX"), before.x);
  }
  EXPECT_NEAR(at().z, -2 + 4.5f, 1e-3f) << "one second of walking";
  EXPECT_TRUE(play->activeSelf());
  EXPECT_EQ(runner->anim->currentClip(), "Run");
  prefs.setInt("Direction", 1);
  prefs.setFloat("Speed", 8.0f);
  // 25 steps at 8 make exactly 4, so the turn must take effect in the first of them; a step later
  // would leave the runner 0.16 short.
  steps(25);
  EXPECT_NEAR(at().x, 1 - 4.0f, 1e-3f) << "half a second at 8 along -x";
}

TEST_F(WalkerTest, StandingItIdlesAndStillPublishesItsPlace) {
  runner->object().setPosition({3, 0.6f, 7});
  steps(1);
  EXPECT_FLOAT_EQ(getFloat("PlayerX"), 3);
  EXPECT_FLOAT_EQ(getFloat("PlayerZ"), 7);
  EXPECT_EQ(runner->anim->currentClip(), "Idle");
  EXPECT_FALSE(play->activeSelf());
}

TEST_F(WalkerTest, WhileTheHintIsUpItStandsWithItsControlShown) {
  play->setActive(true);
  prefs.setInt("IsStart", 0);
  prefs.setInt("Helper", 1);
  steps(3);
  EXPECT_TRUE(play->activeSelf());
  EXPECT_FALSE(runner->isStarted);
}

TEST_F(WalkerTest, ADeathEndsTheGameExceptInTheFirstGame) {
  for (const int games : {0, 2}) {
    // With no game played the death leaves Dead and IsStart as written here. With two played, Dead
    // becomes 1, the key that makes the menu show its game-over screen.
    prefs.setInt("gamesPlayed", games);
    prefs.setInt("Dead", 0);
    prefs.setInt("IsStart", 1);
    prefs.setInt("Deads", 1);
    steps(1);
    EXPECT_EQ(getInt("Dead"), games == 0 ? 0 : 1) << games;
    EXPECT_EQ(getInt("IsStart"), games == 0 ? 1 : 0) << games;
    // Compares two truths, so it also fails if Dizzy plays in the first game.
    EXPECT_EQ(runner->anim->currentClip() == "Dizzy", games != 0) << games;
  }
}

}  // namespace
