/*
 * Checks scene validation in two ways: by running the game binary with --check-scene and comparing
 * its exit code and text, and by calling the loader or app::checkScene inside the test process,
 * where component kinds registered here can be used. Kinds must be registered before a scene that
 * uses them is read. The broken scenes are written to temporary files named with the process id,
 * checked and then removed.
 */
#include "app/check_scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_setup.h"
#include "engine/core/world.h"
#include "tests/app/run_binary.h"
#include "tests/app/scenario_probe.h"
#include "tests/engine/scene/equipment_fixture.h"

using cli_test::Outcome;
using cli_test::run;

namespace {

TEST(CheckScene, NamesFilePathAndFieldOfEveryError) {
  const auto file = std::filesystem::temp_directory_path() / ("fizz_check_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [{"name": "Menu", "children": [
      {"name": "Title", "components": [{"kind": "Text", "fields": {"fontSize": "big"}}]},
      {"name": "Play", "components": [{"kind": "Button", "fields": {"onClick": [{"target": "Menu/Title:Text", "op": "Shine"}]}}]},
      {"name": "Logo", "components": [{"kind": "Image", "fields": {"picture": "Missing"}}]},
      {"name": "Sound", "components": [{"kind": "NoSuchKind"}]}]}]})";
  const Outcome r = run("--check-scene " + file.string());
  std::filesystem::remove(file);
  EXPECT_EQ(r.code, 1) << r.out;
  const std::string f = file.string();
  // The whole output is compared, so each mistake must give exactly one line, in the order of the
  // objects in the file, and the first error must not stop the check.
  EXPECT_EQ(r.out, f + ": Menu/Title: Text.fontSize: expected a whole number, got a string \"big\"\n" +  //
                       f + ": Menu/Play: Button.onClick[0]: Text has no operation 'Shine'\n" +           //
                       f + ": Menu/Logo: Image.picture: no Picture named 'Missing'\n" +                  //
                       f + ": Menu/Sound: unknown component kind 'NoSuchKind'\n");
}

// In-process, so the test scenes may use the kinds only the tests register.
TEST(CheckScene, EveryShippedSceneLoads) {
  app::registerComponents();
  scenario_test::registerProbe();
  scene_test::registerEquipment();
  const engine::SceneFolder folder = app::sceneFolder();
  std::vector<std::string> errors, names;
  // The message after << is evaluated only on failure, so errors.front() is not reached when a
  // good read leaves the list empty.
  EXPECT_TRUE(engine::readSceneTable(folder, names, errors)) << errors.front();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.dir)) {
    // Every other .json file in the folder and its subfolders is loaded, whether or not the scene
    // table names it.
    if (entry.path().extension() != ".json" || entry.path().filename() == "scenes.json") continue;
    // A new world for each file keeps the objects of one scene from affecting the next.
    engine::World world;
    errors.clear();
    EXPECT_TRUE(engine::loadSceneFile(world, {entry.path().string(), entry.path().filename().string()}, errors))
        << entry.path() << "\n"
        << errors.front();
  }
}

// The equipment test scene with a hat number past the rack's two hats.
TEST(CheckScene, RefusesAChoiceOutsideItsList) {
  scene_test::registerEquipment();
  std::ifstream in(app::sceneFolder().dir + "/test/equipment.json");
  // The extra parentheses around the first iterator stop C++ from reading this line as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.find("\"hat\": 0");
  ASSERT_NE(at, std::string::npos);
  // The text replaced is 8 characters long; with two hats the valid numbers are 0 and 1, so 2 is
  // the first one past the end.
  text.replace(at, 8, "\"hat\": 2");
  const auto file = std::filesystem::temp_directory_path() / ("fizz_choice_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << text;
  testing::internal::CaptureStdout();
  const int code = app::checkScene(file.string());
  const std::string out = testing::internal::GetCapturedStdout();
  std::filesystem::remove(file);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out, file.string() +
                     ": Shop/Mannequin: Outfit.hat: 2 is not one of the 2 entries of EquipmentRack.hats (0 to 1)\n");
}

// Counts that drive a loop or an allocation are checked before anything runs.
TEST(CheckScene, CountsBeyondTheirLimitsAreRefused) {
  const auto file = std::filesystem::temp_directory_path() / ("fizz_counts_" + std::to_string(::getpid()) + ".json");
  // The limits are inclusive: 100 towers and 1000 plates pass, 101 and 1001 do not. Each refused
  // row breaks one count and leaves the other at 0, so the two limits are tried separately.
  const struct Case {
    int towers, plates;
    bool refused;
  } cases[] = {{100, 1000, false}, {2147483647, 0, true}, {101, 0, true}, {-1, 0, true},
               {0, 1000000, true}, {0, 1001, true},       {0, -5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.towers) + " towers, " + std::to_string(c.plates) + " plates");
    std::ofstream(file)
        << R"({"objects": [{"name": "Level", "components": [{"kind": "LevelGenerator", "fields": {"endTowersAmount": )"
        << c.towers << R"(}}]}, {"name": "Road", "components": [{"kind": "GenerateScoreRoad", "fields": {"amount": )"
        << c.plates << "}}]}]}";
    const Outcome r = run("--check-scene " + file.string());
    EXPECT_EQ(r.code, 1) << r.out;  // the bare controller has too few blocks either way
    const bool towersRefused = r.out.find("endTowersAmount is") != std::string::npos;
    const bool platesRefused = r.out.find("GenerateScoreRoad: amount is") != std::string::npos;
    EXPECT_EQ(towersRefused || platesRefused, c.refused) << r.out;
  }
  std::filesystem::remove(file);
}

TEST(CheckScene, UnreadableFileIsAnError) {
  const Outcome r = run("--check-scene /nonexistent/scene.json");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "/nonexistent/scene.json: cannot be read\n");
}

}  // namespace
