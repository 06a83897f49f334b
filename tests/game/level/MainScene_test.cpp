// The main scene, driven end to end through the scenario runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_setup.h"
#include "app/scenario.h"
#include "engine/core/world.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_loader.h"

using engine::Json;

namespace {

// Gives each test a directory of its own and a fixed seed. run() plays a script through the
// scenario runner, then events() and active() read the report of the latest run. The options
// persist between runs of one test, so a saved preference set once applies to all its runs.
struct MainSceneTest : ::testing::Test {
  std::filesystem::path dir;
  app::Options options;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep tests running at the same time out of each other's files.
    // Anything already at that path is cleared below, so no old script or report is picked up.
    dir = std::filesystem::temp_directory_path() / ("fizz_main_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    options.headless = true;
    options.scene = "main";
    options.seed = 7;
    options.script = (dir / "script.json").string();
    options.report = (dir / "report.json").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Returns the runner's exit code and leaves the parsed report in the fixture. The old report is
  // deleted first, so a run that writes none ends with empty text and a null report, not the
  // previous run's values.
  int run(const std::string& script) {
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the runner opens it.
    std::ofstream(options.script, std::ios::binary) << script;
    std::filesystem::remove(options.report);
    const int code = app::runScenario(options);
    std::ifstream in(options.report, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    reportText = text.str();
    std::string error;
    report = Json();
    if (!reportText.empty()) { EXPECT_TRUE(engine::parseJson(reportText, report, error)) << error; }
    return code;
  }
  // Joins each event as name/parameter, for example New_User/Users, so one comparison covers
  // content, count and order.
  std::vector<std::string> events() const {
    std::vector<std::string> names;
    for (const Json& e : report["events"])
      names.push_back(e["name"].get<std::string>() + "/" + e["parameter"].get<std::string>());
    return names;
  }
  bool active(const std::string& path) const { return report["objects"][path]["active"].get<bool>(); }

  Json report;
  std::string reportText;
};

TEST_F(MainSceneTest, FirstStartShowsTheTutorialLogsNewUserAndOffersTheReview) {
  ASSERT_EQ(run(R"([{"frames": 2}])"), 0) << reportText;
  EXPECT_EQ(events(), (std::vector<std::string>{"New_User/Users"}));
  EXPECT_TRUE(active("UI/MenuPanel/Tutorial"));
  EXPECT_TRUE(active("UI/MenuPanel/ReviewButton"));
  EXPECT_TRUE(active("UI/MenuPanel"));
  EXPECT_FALSE(active("SceneCamera"));  // the level's camera rig took over
  EXPECT_EQ(report["fields"]["LevelGenerator.levelSize"], 2);
  EXPECT_EQ(report["fields"]["LevelGenerator.CurrentLevel"], 0);
}

TEST_F(MainSceneTest, SavedProgressSkipsTutorialAndPaidReview) {
  // Must be set before run(), which hands the options to the runner. Values are text, even for
  // numbers.
  options.prefOverrides = {{"LEVEL", "11"}, {"reviewApp", "1"}};
  ASSERT_EQ(run(R"([{"frames": 2}])"), 0) << reportText;
  EXPECT_TRUE(events().empty());
  EXPECT_FALSE(active("UI/MenuPanel/Tutorial"));
  EXPECT_FALSE(active("UI/MenuPanel/ReviewButton"));
  EXPECT_EQ(report["fields"]["LevelGenerator.levelSize"], 5);
}

// The course's blocks by name, in course order.
std::vector<std::string> blockOrder(const Json& report) {
  // The z position comes first in the pair, so sorting gives the order along the course, and the
  // name only settles ties.
  std::vector<std::pair<float, std::string>> blocks;
  // "Levels/" is 7 characters long. "Levels/BlockA" has no slash from index 7 on and is kept as
  // "BlockA"; "Levels/BlockA/Coin" has one and is skipped, so parts inside a block are not
  // counted.
  for (const auto& [path, o] : report["objects"].items())
    if (path.rfind("Levels/Block", 0) == 0 && path.find('/', 7) == std::string::npos)
      blocks.emplace_back(o["position"][2].get<float>(), path.substr(7));
  std::sort(blocks.begin(), blocks.end());
  std::vector<std::string> names;
  for (const auto& b : blocks) names.push_back(b.second);
  return names;
}

// The runs share seed 7 and saved level 6. The first records the block order before any play, the
// second loses and retries, and the third goes on to play again.
TEST_F(MainSceneTest, RetryFromTheGameOverPanelRebuildsTheSameBlocksAndClosesThePanel) {
  options.prefOverrides = {{"LEVEL", "6"}};
  ASSERT_EQ(run(R"([{"frames": 2}])"), 0) << reportText;
  const std::vector<std::string> order = blockOrder(report);
  // Guards the comparison below: two empty lists would also be equal.
  ASSERT_EQ(order.size(), 4u);
  // No input: the first obstacle ends the run; retry, then the menu plays again.
  ASSERT_EQ(run(R"([{"frames": 2}, {"tap": "UI/MenuPanel/PlayButton"},
                    {"until": {"field": "Player.isPlaying", "equals": false}, "timeout": 30},
                    {"seconds": 2.2}, {"tap": "UI/GameOverPanel/RetryButton"}, {"frames": 2}])"),
            0)
      << reportText;
  EXPECT_EQ(blockOrder(report), order);
  // Losing and retrying must not move the level counter.
  EXPECT_EQ(report["fields"]["LevelGenerator.CurrentLevel"], 6);
  EXPECT_FALSE(active("UI/GameOverPanel"));
  EXPECT_TRUE(active("UI/MenuPanel"));
  EXPECT_FALSE(report["fields"]["Player.isPlaying"].get<bool>());
  // A report shows only the state at the end of its script. The open menu and the restarted game
  // therefore need separate runs, this one with one more tap on PlayButton.
  ASSERT_EQ(run(R"([{"frames": 2}, {"tap": "UI/MenuPanel/PlayButton"},
                    {"until": {"field": "Player.isPlaying", "equals": false}, "timeout": 30},
                    {"seconds": 2.2}, {"tap": "UI/GameOverPanel/RetryButton"}, {"frames": 2},
                    {"tap": "UI/MenuPanel/PlayButton"}, {"frames": 2}])"),
            0)
      << reportText;
  EXPECT_TRUE(report["fields"]["Player.isPlaying"].get<bool>());
}

TEST_F(MainSceneTest, PlayHidesTheTutorial) {
  ASSERT_EQ(run(R"([{"frames": 2}, {"tap": "UI/MenuPanel/PlayButton"}, {"frames": 1}])"), 0) << reportText;
  EXPECT_FALSE(active("UI/MenuPanel/Tutorial"));
  EXPECT_TRUE(report["fields"]["Player.isPlaying"].get<bool>());
}

TEST_F(MainSceneTest, VibrationToggleSilencesAndConfirms) {
  ASSERT_EQ(run(R"([{"frames": 2}, {"tap": "UI/MenuPanel/Settings/VibrationToggle"},
                    {"tap": "UI/MenuPanel/Settings/VibrationToggle"}, {"frames": 1}])"),
            0)
      << reportText;
  // Two taps must leave exactly one pulse: buzzing on both would give two entries, on neither
  // none.
  ASSERT_EQ(report["haptics"].size(), 1u);
  EXPECT_EQ(report["haptics"][0]["ms"], 100);
}

TEST_F(MainSceneTest, SceneChecksOut) {
  app::registerComponents();
  engine::World world;
  std::vector<std::string> errors;
  EXPECT_TRUE(engine::loadSceneFile(world, {std::string(FIZZ_ASSETS) + "/scenes/main.json", "main.json"}, errors));
  // Reports every loader message as its own failure, so one run shows all problems in the scene.
  for (const auto& e : errors) ADD_FAILURE() << e;
}

// Scene data that the layout cannot use is refused at load, naming the field.
TEST_F(MainSceneTest, LayoutLimitsAreRefusedAtLoad) {
  app::registerComponents();
  struct Case {
    const char* blocks;
    // Text spliced in after the verticalSeparationMin key, so it holds the minimum's value and
    // then the whole verticalSeparationMax field.
    const char* steps;
    const char* error;
  };
  // Each case breaks one limit only. The first has 4 templates but a usable range of -2 to 2; the
  // second has the 5 templates needed, but -0.5 to 0.9 reaches neither -1 nor 1.
  const Case cases[] = {
      {R"(["#B", "#B", "#B", "#B"])", "-2, \"verticalSeparationMax\": 2",
       "bad.json: Controller: LevelGenerator: Blocks holds 4 block templates; a course needs at least 5"},
      {R"(["#B", "#B", "#B", "#B", "#B"])", "-0.5, \"verticalSeparationMax\": 0.9",
       "bad.json: Controller: LevelGenerator: verticalSeparationMin/Max hold no height step of at least 1 unit up "
       "or down (-0.5 to 0.9); levels from counter 5 on need one"},
  };
  for (const Case& c : cases) {
    const std::string file = (dir / "bad.json").string();
    std::ofstream(file) << R"({"templates": [{"name": "B"}], "objects": [{"name": "Controller", "components": [
        {"kind": "LevelGenerator", "fields": {"Blocks": )"
                        << c.blocks << R"(, "verticalSeparationMin": )" << c.steps << "}}]}]}";
    engine::World world;
    std::vector<std::string> errors;
    // The second string is the name that opens the messages, which keeps the expected text free of
    // the temporary path.
    EXPECT_FALSE(engine::loadSceneFile(world, {file, "bad.json"}, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.error);
    // A refused scene must leave nothing half built in the world.
    EXPECT_TRUE(world.roots().empty());
  }
}

}  // namespace
