// Levels of the main scene played from the menu through the scenario runner,
// as a person would: tap play, then hold.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/game/runner/main_scenario.h"

using engine::Json;
using main_scenario::runMain;

namespace {

// A hold that never runs dry, so that the flight clears every obstacle.
const char* kHoldUntil = R"([
    {"frames": 3},
    {"tap": "UI/MenuPanel/PlayButton"},
    {"set": {"Player.decressValue": 0}},
    {"press": true},
    {"until": {"field": "Player.FIELD", "equals": true}, "timeout": 180}
  ])";

std::string holdUntil(const std::string& field) {
  std::string script = kHoldUntil;
  script.replace(script.find("FIELD"), 5, field);
  return script;
}

TEST(RunnerScenario, ALevelFromTheMenuToTheEndDetector) {
  app::Options o;
  o.seed = 7;
  o.prefOverrides = {{"playerhat", "1"}, {"playercolor", "2"}};
  // An endless jet (no drain), so that one long hold from the first pickup on
  // carries the bottle over whatever course the seed lays out.
  const Json report = runMain(o, R"([
    {"frames": 3},
    {"tap": "UI/MenuPanel/PlayButton"},
    {"set": {"Player.decressValue": 0}},
    {"press": true},
    {"until": {"field": "Player.endDetected", "equals": true}, "timeout": 120},
    {"frames": 2}
  ])");

  const Json& fields = report["fields"];
  EXPECT_EQ(fields["Player.endDetected"], true);
  EXPECT_EQ(fields["Player.isPlaying"], false);
  EXPECT_EQ(fields["Player.isJumping"], false);
  EXPECT_EQ(fields["Player.finish"], false);
  EXPECT_GT(fields["Player.sodaAmount"].get<double>(), 0);
  EXPECT_EQ(fields["EndDetector.player"], "Runner:Player");
  EXPECT_TRUE(fields["Player.endDetector"].is_string());  // registered by the course's detector
  EXPECT_EQ(fields["CameraFollow.objectToFollow"], "Runner");
  // The saved look is worn: hat 1, colour 2.
  EXPECT_EQ(report["prefs"]["playerhat"], 1);
  EXPECT_EQ(report["prefs"]["playercolor"], 2);
  EXPECT_EQ(report["objects"]["Runner/Body/Base/Mid/Neck/Hats/Cone"]["active"], true);
  EXPECT_EQ(report["objects"]["Runner/Body/Base/Mid/Neck/Hats/Cap"]["active"], false);
  EXPECT_EQ(report["objects"]["UI/GamePanel"]["active"], false);
  // Drain ticks pulse for 1 ms each; the run's first start is a new user.
  size_t ticks = 0;
  for (const Json& p : report["haptics"]) ticks += p["ms"] == 1;
  EXPECT_GT(ticks, 0u);
  bool newUser = false;
  for (const Json& e : report["events"]) newUser = newUser || e["name"] == "New_User";
  EXPECT_TRUE(newUser);
  // Past the end detector the press-fast meter measures with the game standing still.
  EXPECT_EQ(report["objects"]["UI/PressFastPanel"]["active"], true);
  EXPECT_EQ(report["timeScale"], 0);
  // The hold set the jump gravity; nothing after the end test changes it.
  EXPECT_EQ(report["gravity"], Json::array({0, fields["Player.onJumpGravity"], 0}));
}

// The in-run panel is gone by the launch; the meter stays on screen while it
// empties, until the win sequence hides it.
TEST(RunnerScenario, TheSodaMeterShowsFromTheLaunchUntilTheWin) {
  app::Options o;
  o.seed = 3;
  Json report = runMain(o, holdUntil("onAir"));
  EXPECT_EQ(report["objects"]["UI/GamePanel"]["active"], false);
  EXPECT_EQ(report["objects"]["UI"]["active"], true);
  EXPECT_EQ(report["objects"]["UI/SodaMeter"]["active"], true);
  report = runMain(o, holdUntil("doAnim"));
  EXPECT_EQ(report["objects"]["UI/SodaMeter"]["active"], false);
}

// Holding the pointer from the start of a run through the end of the course:
// every seed at every frame rate must reach the win sequence, never a level
// that stops with no way on. The default run takes the first seeds; set
// FIZZ_HOLD_SEEDS=50 for the full table.
TEST(RunnerScenario, HoldingThroughTheEndAlwaysReachesTheWin) {
  const char* wanted = std::getenv("FIZZ_HOLD_SEEDS");
  const int seeds = wanted ? std::atoi(wanted) : 6;
  for (double fps : {30.0, 50.0, 60.0, 90.0, 120.0, 144.0}) {
    for (int seed = 1; seed <= seeds; ++seed) {
      SCOPED_TRACE(std::to_string(fps) + " fps, seed " + std::to_string(seed));
      app::Options o;
      o.dt = 1 / fps;
      o.seed = seed;
      runMain(o, holdUntil("doAnim"));  // a timeout fails the script
    }
  }
}

}  // namespace
