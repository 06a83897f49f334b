// The runner's animation state machine followed through whole runs of the
// main scene, as the scenario report shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenario.h"
#include "engine/scene/json_file.h"

using engine::Json;

namespace {

Json runScript(const std::string& name, const std::string& script) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fizz_anim_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  app::Options o;
  o.headless = true;
  o.scene = "main";
  o.seed = 7;
  o.script = (dir / "script.json").string();
  o.report = (dir / "report.json").string();
  std::ofstream(o.script) << script;
  EXPECT_EQ(app::runScenario(o), 0);
  std::ifstream in(o.report);
  std::stringstream text;
  text << in.rdbuf();
  Json report;
  std::string error;
  EXPECT_TRUE(engine::parseJson(text.str(), report, error)) << error;
  std::filesystem::remove_all(dir);
  return report;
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
  const Json report = runScript("win", R"([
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
  const Json report = runScript("crash", R"([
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
