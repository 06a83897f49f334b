/*
 * Checks the balance report against single runs of the bot. One run plays seeds 3 to 5 over four
 * levels with two jobs and writes b.html with b.json beside it; then the same seeds are played one
 * at a time, their printed lines are added up per level counter, and the report must agree with
 * those sums. A second test feeds bad arguments and expects exit code 2, a message and no output
 * folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "tests/app/run_binary.h"

using cli_test::Outcome;
using cli_test::run;
namespace fs = std::filesystem;

namespace {

struct BalanceCli : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("fizz_balance_" + std::to_string(::getpid()));
    // Only removed, not created: the balance run has to make the folder itself, and the refusal
    // test relies on its absence.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

std::string slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// What the figures of one level counter must be, added up from the bot's own
// lines when each seed is played on its own.
struct Expected {
  int played = 0, won = 0;
  double runs = 0, continues = 0, plate = 0, reward = 0;
};

// The page and the figures beside it say what the bot, run seed by seed, said.
TEST_F(BalanceCli, TheReportsFiguresAreTheBotsOwn) {
  const Outcome o = run("--headless --balance --seeds 3-5 --levels 4 --jobs 2 --report " + (dir / "b.html").string());
  ASSERT_EQ(o.code, 0) << o.out;
  EXPECT_NE(o.out.find("3 seeds x 4 levels"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("a speed-up of"), std::string::npos) << o.out;

  std::map<int, Expected> expected;
  // For "level 2 seed 3: won, 1 run, 0 continues, plate 4, reward 9" the groups are 2, won, 1, 0,
  // 4 and 9.
  const std::regex line(R"(level (\d+) seed \d+: (\w+), (\d+) runs?, (\d+) continues?, plate (\d+), reward (\d+))");
  for (int seed = 3; seed <= 5; ++seed) {
    const Outcome bot = run("--headless --autoplay --levels 4 --seed " + std::to_string(seed));
    ASSERT_EQ(bot.code, 0) << bot.out;
    // The iterator refers to bot.out and line without copying them, so both must outlive the loop.
    for (std::sregex_iterator m(bot.out.begin(), bot.out.end(), line), end; m != end; ++m) {
      Expected& e = expected[std::stoi((*m)[1])];
      ++e.played;
      e.runs += std::stoi((*m)[3]);
      e.continues += std::stoi((*m)[4]);
      // A level not won still counts as played, with its runs and continues, but adds no plate or
      // reward.
      if ((*m)[2] != "won") continue;
      ++e.won;
      e.plate += std::stoi((*m)[5]);
      e.reward += std::stoi((*m)[6]);
    }
  }
  ASSERT_EQ(expected.size(), 4u);

  const auto j = nlohmann::json::parse(slurp(dir / "b.json"));
  EXPECT_EQ(j["seeds"], nlohmann::json({3, 5}));
  EXPECT_EQ(j["levels"], 4);
  EXPECT_TRUE(j["failedSeeds"].empty());
  ASSERT_EQ(j["perLevel"].size(), expected.size());
  const std::string html = slurp(dir / "b.html");
  for (const auto& row : j["perLevel"]) {
    const int counter = row["level"];
    SCOPED_TRACE("level " + std::to_string(counter));
    // Without this check, expected[counter] would add an empty entry for an unknown level, and the
    // divisions below would be by zero played.
    ASSERT_TRUE(expected.count(counter));
    const Expected& e = expected[counter];
    EXPECT_EQ(row["played"], e.played);
    EXPECT_EQ(row["won"], e.won);
    EXPECT_DOUBLE_EQ(row["winRate"].get<double>(), double(e.won) / e.played);
    EXPECT_DOUBLE_EQ(row["runs"].get<double>(), e.runs / e.played);
    EXPECT_DOUBLE_EQ(row["continues"].get<double>(), e.continues / e.played);
    // Averaged over wins only: plates 4 and 6 from two wins in three plays give 5, with a win rate
    // of 2/3. With no win the figure must be 0 rather than 0/0.
    EXPECT_DOUBLE_EQ(row["plate"].get<double>(), e.won ? e.plate / e.won : 0);
    EXPECT_DOUBLE_EQ(row["reward"].get<double>(), e.won ? e.reward / e.won : 0);
    EXPECT_NE(html.find("<tr><td>" + std::to_string(counter) + "</td><td>" + std::to_string(e.played) + "</td>"),
              std::string::npos);
  }
  // A page that opens anywhere: its plots drawn inline, nothing fetched.
  size_t plots = 0;
  for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++plots;
  EXPECT_EQ(plots, 4u);
  for (const char* fetch : {"src=", "href=", "<script", "url("})
    EXPECT_EQ(html.find(fetch), std::string::npos) << fetch;
}

TEST_F(BalanceCli, BadArgumentsAreRefusedWithOneLine) {
  const std::string report = " --report " + (dir / "b.html").string();
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"--seeds 5-2 --levels 2" + report,
       "--seeds takes FIRST-LAST, whole numbers from 0 with FIRST at most LAST, not '5-2'"},
      {"--seeds 1-x --levels 2" + report, "not '1-x'"},
      {"--seeds 7 --levels 2" + report, "not '7'"},
      {"--seeds 1-2 --jobs 0 --levels 2" + report, "--jobs takes a whole number from 1, not '0'"},
      {"--seeds 1-2 --levels 2", "--balance goes with --headless, --seeds FIRST-LAST and --report FILE.html"},
      {"--levels 2" + report, "--balance goes with"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = run("--headless --balance " + c.args);
    EXPECT_EQ(o.code, 2) << o.out;
    EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
  }
  // SetUp removed the folder, so finding it here would mean a refused run had begun writing its
  // report.
  EXPECT_FALSE(fs::exists(dir));
  const Outcome stray = run("--headless --autoplay --jobs 2");
  EXPECT_EQ(stray.code, 2);
  EXPECT_NE(stray.out.find("--seeds and --jobs go with --balance"), std::string::npos) << stray.out;
}

}  // namespace
