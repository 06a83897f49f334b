#pragma once
// A script played on the main scene through the scenario runner, headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scenario.h"
#include "engine/scene/json_file.h"

namespace main_scenario {

// Runs the script with the options given (seed, prefs); the report, parsed.
inline engine::Json runMain(app::Options o, const std::string& script) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fizz_main_scenario_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  o.headless = true;
  o.scene = "main";
  o.script = (dir / "script.json").string();
  o.report = (dir / "report.json").string();
  std::ofstream(o.script) << script;
  EXPECT_EQ(app::runScenario(o), 0);
  std::ifstream in(o.report);
  std::stringstream text;
  text << in.rdbuf();
  engine::Json report;
  std::string error;
  EXPECT_TRUE(engine::parseJson(text.str(), report, error)) << error;
  std::filesystem::remove_all(dir);
  return report;
}

}  // namespace main_scenario
