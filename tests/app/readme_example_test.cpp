// The README's scenario example, run exactly as the README writes it: the
// script from its json block, the command from the sh block after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/json_file.h"
#include "tests/app/run_binary.h"

namespace {

// The text between the first `open` after `from` and the `close` after it.
std::string between(const std::string& text, size_t& from, const std::string& open, const std::string& close) {
  const size_t start = text.find(open, from);
  if (start == std::string::npos) return {};
  const size_t end = text.find(close, start + open.size());
  if (end == std::string::npos) return {};
  from = end + close.size();
  return text.substr(start + open.size(), end - start - open.size());
}

TEST(Readme, TheScenarioExampleRunsAsWritten) {
  std::ifstream in(std::string(FIZZ_ASSETS) + "/../README.md");
  std::stringstream readme;
  readme << in.rdbuf();
  const std::string text = readme.str();
  size_t at = text.find("## Scenario runner");
  ASSERT_NE(at, std::string::npos);
  const std::string file = between(text, at, "For example, `", "`");
  const std::string script = between(text, at, "```json\n", "```");
  const std::string command = between(text, at, "```sh\n", "\n```");
  ASSERT_FALSE(file.empty());
  ASSERT_FALSE(script.empty());
  ASSERT_EQ(command.rfind("fizzjet ", 0), 0u) << command;

  const auto dir = std::filesystem::temp_directory_path() / ("fizz_readme_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / file) << script;
  const cli_test::Outcome r = cli_test::run(command.substr(8), dir.string());
  engine::Json report;
  std::string error;
  const bool read = engine::readJsonFile((dir / "report.json").string(), report, error);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.code, 0) << command << "\n" << r.out;
  ASSERT_TRUE(read) << error;
  EXPECT_FALSE(report.contains("error")) << report["error"].dump();
}

}  // namespace
