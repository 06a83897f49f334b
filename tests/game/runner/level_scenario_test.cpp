// A level of the main scene played from the menu to the end detector through
// the scenario runner, as a person would: tap play, then hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenario.h"
#include "engine/scene/json_file.h"

using engine::Json;

namespace {

TEST(RunnerScenario, ALevelFromTheMenuToTheEndDetector) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fizz_runner_scenario_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  app::Options o;
  o.headless = true;
  o.scene = "main";
  o.seed = 7;
  o.prefOverrides = {{"playerhat", "1"}, {"playercolor", "2"}};
  o.script = (dir / "script.json").string();
  o.report = (dir / "report.json").string();
  // An endless jet (no drain), so that one long hold from the first pickup on
  // carries the bottle over whatever course the seed lays out.
  std::ofstream(o.script) << R"([
    {"frames": 3},
    {"tap": "UI/MenuPanel/PlayButton"},
    {"set": {"Player.decressValue": 0}},
    {"press": true},
    {"until": {"field": "Player.endDetected", "equals": true}, "timeout": 120},
    {"frames": 2}
  ])";
  ASSERT_EQ(app::runScenario(o), 0);
  std::ifstream in(o.report);
  std::stringstream text;
  text << in.rdbuf();
  Json report;
  std::string error;
  ASSERT_TRUE(engine::parseJson(text.str(), report, error)) << error;
  std::filesystem::remove_all(dir);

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
  EXPECT_EQ(report["objects"]["Runner/Hats/Cone"]["active"], true);
  EXPECT_EQ(report["objects"]["Runner/Hats/Cap"]["active"], false);
  EXPECT_EQ(report["objects"]["UI/GamePanel"]["active"], false);
  // Drain ticks pulse for 1 ms each; the run's first start is a new user.
  size_t ticks = 0;
  for (const Json& p : report["haptics"]) ticks += p["ms"] == 1;
  EXPECT_GT(ticks, 0u);
  bool newUser = false;
  for (const Json& e : report["events"]) newUser = newUser || e["name"] == "New_User";
  EXPECT_TRUE(newUser);
  EXPECT_EQ(report["timeScale"], 1);
  // The hold set the jump gravity; nothing after the end test changes it.
  EXPECT_EQ(report["gravity"], Json::array({0, fields["Player.onJumpGravity"], 0}));
}

}  // namespace
