/*
 * Gives the scenario runner small JSON scripts and checks its exit code and the report it writes.
 * Most tests call the runner in this process through the fixture, whose run() writes the script,
 * clears the last report, runs the scene and parses the new report for the test to compare. A
 * failing step gives exit 1 and still leaves a report, with the step and message in its error
 * entry. Bad arguments and files go through the real binary, where they give exit 2 and no report.
 */
#include "app/scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/json_file.h"
#include "tests/app/run_binary.h"
#include "tests/app/scenario_probe.h"
#include "tests/engine/scene/equipment_fixture.h"

using engine::Json;

namespace {

// Runs the runner in-process on the test scene, which needs the probe kind.
struct ScenarioTest : ::testing::Test {
  std::filesystem::path dir;
  // Kept from one run() to the next within a test, so a changed seed, scene or pref override also
  // holds for later runs.
  app::Options options;

  void SetUp() override {
    // The probe kind must be known before run() loads the test scene.
    scenario_test::registerProbe();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name together keep parallel processes and the tests of one
    // process out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("fizz_scenario_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    options.headless = true;
    options.scene = "test/runner";
    options.script = (dir / "script.json").string();
    options.report = (dir / "report.json").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string reportText() const {
    // Read in binary so that the byte-for-byte comparison sees the file as it was written.
    std::ifstream in(options.report, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs the script; returns the exit code, leaving the report in `report`.
  int run(const std::string& script) {
    // The unnamed stream closes at the end of this statement, so the whole script is on disk
    // before the runner opens it.
    std::ofstream(options.script, std::ios::binary) << script;
    // Without this, a run that writes no report would be judged by the report of the run before.
    std::filesystem::remove(options.report);
    const int code = app::runScenario(options);
    std::string error;
    // Left empty when no report was written, so no values from an earlier run remain.
    report = Json();
    if (std::filesystem::exists(options.report)) {
      EXPECT_TRUE(engine::parseJson(reportText(), report, error)) << error;
    }
    return code;
  }
  Json report;
};

TEST_F(ScenarioTest, TapClicksTheButtonAndRaisesItsBoundOperations) {
  ASSERT_EQ(run(R"([{"frames": 2}, {"tap": "Canvas/Play"}, {"frames": 1}])"), 0) << reportText();
  // One tap raises both operations bound to the button: Click gives the count and the log line,
  // Buzz gives the 40 ms of vibration checked below.
  EXPECT_EQ(report["fields"]["ScenarioProbe.clicks"], 1);
  EXPECT_EQ(report["log"], Json::array({"clicked 1"}));
  // The release comes in the tap's second frame, the fourth of the run.
  EXPECT_EQ(report["haptics"], Json::parse(R"([{"ms": 40, "frame": 4}])"));
  EXPECT_FALSE(report.contains("error"));
}

// Started before the first frame at 1/60 s a frame: the 0.5 s wait ends in
// frame 30, the 0.25 s tween in frame 15, and the tween leaves its object at the goal.
TEST_F(ScenarioTest, SequenceAndTweenEndAtTheirFrames) {
  // The first until stops at frame 15 and 14 more frames lead to frame 29. The last timeout of
  // 0.02 s is little more than one frame of 1/60 s, so the wait has to end right at frame 30.
  ASSERT_EQ(run(R"([{"call": "ScenarioProbe.Wait", "args": [0.5]}, {"call": "ScenarioProbe.Slide", "args": [0.25]},
                    {"until": {"field": "ScenarioProbe.slideDoneFrame", "equals": 15}, "timeout": 1},
                    {"frames": 14},
                    {"until": {"field": "ScenarioProbe.waitDoneFrame", "equals": 30}, "timeout": 0.02}])"),
            0)
      << reportText();
  EXPECT_EQ(report["fields"]["ScenarioProbe.waitDoneFrame"], 30);
  EXPECT_EQ(report["fields"]["ScenarioProbe.slideDoneFrame"], 15);
  EXPECT_EQ(report["objects"]["Probe"]["position"], Json::parse("[0, 10, 0]"));
}

TEST_F(ScenarioTest, ReportShowsPrefsEventsFieldsAndObjects) {
  options.prefOverrides = {{"lives", "3"}, {"speed", "1.5"}, {"scale", "2.0"}};
  ASSERT_EQ(
      run(R"([{"call": "ScenarioProbe.Save", "args": [7]}, {"frames": 1}, {"call": "ScenarioProbe.Track", "args": ["level_start"]},
                    {"set": {"ScenarioProbe.note": "set", "ScenarioProbe.friend": "Canvas/Shade"}}])"),
      0)
      << reportText();
  // Compared as text, so the number types count: 3 stays a whole number and 2.0 keeps its
  // fraction. The 7 saved by the probe stands among the overrides in key order.
  EXPECT_EQ(report["prefs"].dump(), R"({"lives":3,"probe":7,"scale":2.0,"speed":1.5})");
  // The call comes after a single frame step, hence frame 1; the parameter and the value 1 are
  // fixed in the probe's Track.
  EXPECT_EQ(report["events"],
            Json::parse(R"([{"name": "level_start", "parameter": "level", "value": 1, "frame": 1}])"));
  EXPECT_EQ(report["fields"]["ScenarioProbe.note"], "set");
  EXPECT_EQ(report["fields"]["ScenarioProbe.friend"], "Canvas/Shade");
  // Several buttons: a list in scene order, references as paths.
  EXPECT_EQ(report["fields"]["Button.onClick"][0], Json::parse(R"([{"target": "Probe:ScenarioProbe", "op": "Click"},
                                                                     {"target": "Probe:ScenarioProbe", "op": "Buzz", "arg": 40}])"));
  EXPECT_EQ(report["fields"]["Button.onClick"].size(), 3u);
  // Inactive objects are listed too, with their state.
  EXPECT_EQ(report["objects"]["Canvas/Hidden"]["active"], false);
  EXPECT_EQ(report["objects"]["Probe"]["tag"], "Player");
  EXPECT_EQ(report["timeScale"], 1.0);
  EXPECT_EQ(report["gravity"], Json::parse("[0, -9.81, 0]"));
  // A new run loads the scene again, so gravity is the only change this script makes to it.
  ASSERT_EQ(run(R"([{"call": "ScenarioProbe.Gravity", "args": [-20.5]}])"), 0) << reportText();
  EXPECT_EQ(report["gravity"], Json::parse("[0, -20.5, 0]"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : report.items()) keys.push_back(key);
  // Checks the order of the sections as well as their names, and that a run without a failure has
  // no error entry.
  EXPECT_EQ(keys, (std::vector<std::string>{"prefs", "log", "events", "haptics", "fields", "choices", "objects",
                                            "animators", "timeScale", "gravity"}));
}

// Each bad step fails the run with exit 1 and names its index.
TEST_F(ScenarioTest, BadStepIsReportedWithItsIndex) {
  struct Case {
    const char* script;
    // Counted from 0: in the script that presses, waits a frame and then taps, the tap is step 2.
    // The steps before it must succeed for that number to come out.
    int step;
    // Compared in full, so a new wording in the runner has to be repeated in this table.
    const char* message;
  };
  const Case cases[] = {
      {R"([{"frames": 1}, {"frame": 2}])", 1,
       "a step needs one of frames, seconds, press, tap, call, until, set, pointer, inspect, ad"},
      {R"([{"frames": 1}, {"frames": 1, "tap": "Canvas/Play"}])", 1,
       "a step has one action, not both \"frames\" and \"tap\""},
      {R"([{"seconds": -1}])", 0, "seconds: expected a number from 0, got an integer -1"},
      {R"([{"until": {"field": "ScenarioProbe.clicks", "equals": 1}}])", 0,
       "until needs a \"timeout\" in seconds above 0"},
      {R"([{"frames": 1}, {"tap": "Canvas/Hidden"}])", 1, "Canvas/Hidden is inactive"},
      {R"([{"tap": "Canvas/Covered"}])", 0,
       "Canvas/Covered is not hit by the pointer at its centre (Canvas/Shade is in front)"},
      {R"([{"tap": "Canvas/Nothing"}])", 0, "no object 'Nothing' in Canvas"},
      {R"([{"tap": "Probe"}])", 0, "Probe has no Button"},
      {R"([{"press": true}, {"frames": 1}, {"tap": "Canvas/Play"}])", 2,
       "the pointer is held; release it (\"press\": false) before a tap"},
      {R"([{"set": {"Button.interactable": false}}, {"tap": "Canvas/Play"}])", 1,
       "the Button on Canvas/Play is not interactable"},
      {R"([{"call": "ScenarioProbe.Jump"}])", 0, "ScenarioProbe has no operation 'Jump'"},
      {R"([{"call": "ScenarioProbe.Buzz", "args": ["x"]}])", 0, "ScenarioProbe.Buzz takes one whole number"},
      {R"([{"call": "Nobody.Jump"}])", 0, "unknown component kind 'Nobody'"},
      {R"([{"call": "Camera.Jump"}])", 0, "no active Camera in the scene"},
      {R"([{"set": {"ScenarioProbe.clicks": "many"}}])", 0,
       "ScenarioProbe.clicks: expected a whole number, got a string \"many\""},
      {R"([{"set": {"ScenarioProbe.friend": "Gone"}}])", 0, "ScenarioProbe.friend: no object 'Gone' in the scene"},
      {R"([{"frames": 3}, {"until": {"field": "ScenarioProbe.clicks", "equals": 2}, "timeout": 0.05}])", 1,
       "ScenarioProbe.clicks is 0, not 2, after 0.05 s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.script), 1) << c.script << "\n" << reportText();
    // Stops here when there is no error entry, since the lines below read from it.
    ASSERT_TRUE(report.contains("error")) << c.script;
    EXPECT_EQ(report["error"]["step"], c.step) << c.script;
    EXPECT_EQ(report["error"]["message"], c.message) << c.script;
  }
}

TEST_F(ScenarioTest, SameInputsGiveTheSameReportByteForByte) {
  options.seed = 42;
  // The script ends 0.1 s into a 0.3 s tween, so the report catches the object on its way, where a
  // small difference in timing would show. The two Rolls put random draws into the note.
  const std::string script =
      R"([{"call": "ScenarioProbe.Roll"}, {"press": true}, {"pointer": [540, 560]}, {"seconds": 0.5},
                                 {"press": false}, {"call": "ScenarioProbe.Roll"}, {"tap": "Canvas/Play"}, {"call": "ScenarioProbe.Slide", "args": [0.3]},
                                 {"seconds": 0.1}])";
  ASSERT_EQ(run(script), 0) << reportText();
  // Copied now, because the next run() deletes the report file.
  const std::string first = reportText();
  ASSERT_EQ(run(script), 0);
  EXPECT_EQ(reportText(), first);
  options.seed = 43;
  ASSERT_EQ(run(script), 0);
  EXPECT_NE(reportText(), first);  // the seed reaches the random draws
}

// Through the binary: bad arguments and files exit 2 and write no report.
TEST(ScenarioCommandLine, BadArgumentsAndFilesExitTwo) {
  const auto dir = std::filesystem::temp_directory_path() / ("fizz_scenario_cli_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.json").string(), notList = (dir / "object.json").string(),
                    report = (dir / "report.json").string();
  std::ofstream(good) << R"([{"frames": 1}])";
  std::ofstream(notList) << R"({"frames": 1})";
  // In order: no script, a script that does not exist, JSON that is not a list, an unknown scene,
  // a pref value that is not accepted, and a scene name that leads out of the scenes folder.
  const std::string cases[] = {
      "--headless --scene test/runner --report " + report,
      "--headless --scene test/runner --script " + (dir / "missing.json").string() + " --report " + report,
      "--headless --scene test/runner --script " + notList + " --report " + report,
      "--headless --scene no_such_scene --script " + good + " --report " + report,
      "--headless --scene test/runner --script " + good + " --report " + report + " --pref lives=many",
      "--headless --scene ../secret --script " + good + " --report " + report,
  };
  for (const std::string& args : cases) {
    const cli_test::Outcome r = cli_test::run(args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    // The cases share one report path and nothing clears it in between, so a report written by one
    // case would fail the later ones too.
    EXPECT_FALSE(std::filesystem::exists(report)) << args;
  }
  std::filesystem::remove_all(dir);
}

// An edit made the way the inspector makes it is what the game sees on the
// next frame; the report names the entry each choice field picks.
TEST_F(ScenarioTest, InspectorEditsReachTheGameAndTheReportNamesChoices) {
  // The equipment scene has its own component kinds, which must be registered before run() loads
  // it.
  scene_test::registerEquipment();
  options.scene = "test/equipment";
  ASSERT_EQ(run(R"([{"frames": 1},
                    {"inspect": {"op": "set", "path": "Shop/Mannequin", "component": 0, "field": "hat", "value": 1}},
                    {"frames": 1}])"),
            0)
      << reportText();
  // The edit sets hat to entry 1 and the frame after it lets the game copy the choice into worn.
  EXPECT_EQ(report["fields"]["Outfit.worn"], 1);
  EXPECT_EQ(report["choices"], Json::parse(R"({"Shop/Mannequin:Outfit.hat": "Crown",
      "Shop/Mannequin:Outfit.colour": "#2", "Shop/Mannequin:Outfit.title": "Ace", "Shop/Mannequin:Outfit.item": "Cap"})"));

  // The rack has two hats, entries 0 and 1, so 2 is the first index past the end.
  EXPECT_EQ(
      run(R"([{"inspect": {"op": "set", "path": "Shop/Mannequin", "component": 0, "field": "hat", "value": 2}}])"), 1);
  EXPECT_EQ(report["error"]["message"], "Outfit.hat: 2 is not one of the 2 entries of EquipmentRack.hats (0 to 1)");
  // The scene was loaded afresh, so the Crown set in the run before is gone, and the refused edit
  // leaves the hat the scene starts with.
  EXPECT_EQ(report["choices"]["Shop/Mannequin:Outfit.hat"], "Cap");
}

}  // namespace
