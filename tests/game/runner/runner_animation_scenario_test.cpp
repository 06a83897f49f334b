// The runner's animation state machine followed through whole runs of the
// main scene, as the scenario report shows it.
#include <gtest/gtest.h>

#include "tests/game/runner/main_scenario.h"

using engine::Json;

namespace {

// The main scene from the menu, with a seed whose first obstacle a bottle
// left alone runs into.
Json runScript(const std::string& script) {
  app::Options o;
  o.seed = 7;
  return main_scenario::runMain(o, script);
}

std::vector<std::string> statesOf(const Json& animator) {
  std::vector<std::string> states;
  for (const Json& e : animator["history"]) states.push_back(e["state"].get<std::string>());
  return states;
}

// True when want appears in got in order (other states may come between).
bool inOrder(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  size_t k = 0;
  for (const std::string& s : got)
    if (k < want.size() && s == want[k]) ++k;
  return k == want.size();
}

TEST(RunnerAnimation, FollowsAWonLevelFromTheMenuToTheNextOne) {
  // An endless jet carries the bottle over the course; then it coasts, is
  // launched, lands on the score road and comes to rest.
  const Json report = runScript(R"([
    {"frames": 3},
    {"tap": "UI/MenuPanel/PlayButton"},
    {"set": {"Player.decressValue": 0}},
    {"press": true},
    {"until": {"field": "Player.endDetected", "equals": true}, "timeout": 120},
    {"press": false},
    {"until": {"field": "Player.doAnim", "equals": true}, "timeout": 60},
    {"seconds": 1},
    {"call": "LevelGenerator.NextLevel"},
    {"frames": 2}
  ])");
  const Json& runner = report["animators"]["Runner"];
  const std::vector<std::string> states = statesOf(runner);
  EXPECT_TRUE(inOrder(states, {"Menu", "Run", "Jet", "Land", "Run", "Shake", "Win", "Cheer", "Menu"}))
      << report["animators"].dump();
  EXPECT_EQ(runner["state"], "Menu");
  EXPECT_EQ(runner["clip"], "Idle");
}

TEST(RunnerAnimation, ACrashTumblesAndARetryStandsTheBottleUpAgain) {
  // Without a finger the bottle runs into the course's first obstacle.
  const Json report = runScript(R"([
    {"frames": 3},
    {"tap": "UI/MenuPanel/PlayButton"},
    {"frames": 10},
    {"until": {"field": "Player.isPlaying", "equals": false}, "timeout": 60},
    {"seconds": 1},
    {"call": "LevelGenerator.ResetLevel"},
    {"seconds": 0.5}
  ])");
  const Json& runner = report["animators"]["Runner"];
  EXPECT_TRUE(inOrder(statesOf(runner), {"Menu", "Run", "Crash", "Menu"})) << runner.dump();
  EXPECT_EQ(runner["state"], "Menu");
  EXPECT_EQ(runner["parameters"]["dead"], false);
}

}  // namespace
