/*
 * Plays short JSON step scripts through app::runScenario in this process and checks what the ads
 * do to the run, the logged events and game time. Each test passes its steps to run(), which
 * writes them to a file, runs the scenario and parses the report it leaves; events() and the other
 * checks read that report, so they mean something only after run(). The fixture gives each test
 * its own folder and deletes it afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenario.h"
#include "engine/scene/json_file.h"

using engine::Json;

namespace {

// The main scene under the scenario runner, driving the simulated ads network.
struct AdStepsTest : ::testing::Test {
  std::filesystem::path dir;
  app::Options options;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep tests that run side by side from sharing a script or
    // report file.
    dir = std::filesystem::temp_directory_path() / ("fizz_ads_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::create_directories(dir);
    options.headless = true;
    options.scene = "main";
    options.script = (dir / "script.json").string();
    options.report = (dir / "report.json").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  int run(const std::string& script) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the runner opens it.
    std::ofstream(options.script, std::ios::binary) << script;
    const int code = app::runScenario(options);
    std::ifstream in(options.report, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // An ASSERT cannot stand here, because it returns without a value and run() has to return the
    // exit code.
    EXPECT_TRUE(engine::parseJson(text.str(), report, error)) << error;
    return code;
  }
  std::vector<std::string> events() const {
    std::vector<std::string> names;
    for (const auto& e : report["events"]) names.push_back(e["name"].get<std::string>());
    return names;
  }
  Json report;
};

// Plays until the runner crashes (it does, untouched) and the game-over panel shows.
constexpr const char* kCrash = R"(
  {"frames": 2},
  {"tap": "UI/MenuPanel/PlayButton"},
  {"until": {"field": "Player.isPlaying", "equals": false}, "timeout": 60},
  {"seconds": 2.2},
)";

TEST_F(AdStepsTest, TheContinueControlPlaysAVideoWhoseRewardResumesTheRun) {
  // kCrash ends with a comma, so at least one step must follow it before the closing bracket.
  ASSERT_EQ(run(std::string("[") + kCrash + R"(
    {"tap": "UI/GameOverPanel/ContinueButton"},
    {"ad": "reward"},
    {"seconds": 4}
  ])"),
            0)
      << report["error"].dump();
  EXPECT_EQ(events(), (std::vector<std::string>{"New_User", "AdRewardedContinueGame"}));
  EXPECT_EQ(report["fields"]["Player.isPlaying"], true);
  EXPECT_EQ(report["timeScale"], 1);
  EXPECT_EQ(report["objects"]["AdsOverlay/FullScreen"]["active"], false);
  EXPECT_EQ(report["objects"]["AdsOverlay/Banner"]["active"], true);
}

TEST_F(AdStepsTest, AFailingNetworkShowsNoVideoAndPaysNothing) {
  ASSERT_EQ(run(std::string("[") + R"({"ad": "fail"},)" + kCrash + R"(
    {"tap": "UI/GameOverPanel/ContinueButton"},
    {"ad": "reward"}
  ])"),
            1);
  // Steps count from 0: the fail step is 0, kCrash takes 1 to 4, the tap is 5 and the reward is 6.
  EXPECT_EQ(report["error"]["step"], 6);
  EXPECT_EQ(report["error"]["message"], "no full-screen ad is on screen (none was loaded, or the network fails)");
  EXPECT_EQ(events(), (std::vector<std::string>{"New_User"}));
  EXPECT_EQ(report["fields"]["Player.isPlaying"], false);
  EXPECT_EQ(report["timeScale"], 1);
}

TEST_F(AdStepsTest, ClosingTheVideoEarlyPaysNothing) {
  ASSERT_EQ(run(std::string("[") + kCrash + R"(
    {"tap": "UI/GameOverPanel/ContinueButton"},
    {"ad": "close"},
    {"seconds": 7}
  ])"),
            0)
      << report["error"].dump();
  EXPECT_EQ(events(), (std::vector<std::string>{"New_User"}));
  EXPECT_EQ(report["fields"]["Player.isPlaying"], false);
  EXPECT_EQ(report["timeScale"], 1);
}

// Going on from the third level asks for an interstitial, which holds game
// time until its close control is pressed; the events come in flow order.
TEST_F(AdStepsTest, AnInterstitialBetweenLevelsFromTheThirdOn) {
  // The counter starts at 0, so 2 means the third level.
  options.prefOverrides = {{"LEVEL", "2"}};
  ASSERT_EQ(run(R"([
    {"seconds": 1},
    {"call": "LevelGenerator.NextLevel"},
    {"call": "LevelGenerator.ShowInterstitialAvoidReview"},
    {"frames": 2},
    {"until": {"field": "Interstitial.interstitialsCount", "equals": 1}, "timeout": 1},
    {"ad": "close"}
  ])"),
            0)
      << report["error"].dump();
  EXPECT_EQ(events(), (std::vector<std::string>{"LevelCompleted_31", "ShowInterstitial", "Interstitial_1"}));
  EXPECT_EQ(report["timeScale"], 1);
  EXPECT_EQ(report["objects"]["AdsOverlay/FullScreen"]["active"], false);
}

TEST_F(AdStepsTest, ABadAdStepIsRefusedBeforeAnythingRuns) {
  ASSERT_EQ(run(R"([{"frames": 1}, {"ad": "skip"}])"), 1);
  // Step 0 is valid; the report names step 1, the one with the unknown word.
  EXPECT_EQ(report["error"]["step"], 1);
  EXPECT_EQ(report["error"]["message"],
            "ad: expected \"reward\", \"close\", \"fail\" or \"ok\", got a string \"skip\"");
}

}  // namespace
