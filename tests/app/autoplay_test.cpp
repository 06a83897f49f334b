#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/core/file_prefs.h"
#include "engine/core/log.h"
#include "tests/app/run_binary.h"

using cli_test::Outcome;
using cli_test::run;

namespace {

// The rewards of the levels won, as the bot printed them ("level N seed S: won, ..., reward R, balance B").
std::vector<int> rewards(const std::string& out) {
  std::vector<int> found;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(", reward ");
    if (line.rfind("level ", 0) == 0 && line.find(": won, ") != std::string::npos && at != std::string::npos)
      found.push_back(std::stoi(line.substr(at + 9)));
  }
  return found;
}

// The session's money as its summary line printed it: rewards paid + chest prizes - spent.
long long sessionMoney(const std::string& out) {
  long long paid = 0, prizes = 0, spent = 0;
  const size_t at = out.find("(rewards paid ");
  if (at == std::string::npos) return -1;
  std::sscanf(out.c_str() + at, "(rewards paid %lld, chest prizes %lld, spent %lld)", &paid, &prizes, &spent);
  return paid + prizes - spent;
}

TEST(Autoplay, PlaysWholeLevelsAndTheSavedProgressCarriesOverToTheNextSession) {
  const auto file = std::filesystem::temp_directory_path() / ("fizz_autoplay_" + std::to_string(::getpid()) + ".json");
  std::filesystem::remove(file);
  const Outcome first = run("--headless --autoplay --levels 5 --prefs " + file.string());
  EXPECT_EQ(first.code, 0) << first.out;
  EXPECT_NE(first.out.find("invariants held"), std::string::npos) << first.out;
  const Outcome second = run("--headless --autoplay --levels 3 --seed 2 --prefs " + file.string());
  EXPECT_EQ(second.code, 0) << second.out;
  EXPECT_NE(second.out.find("level 5 seed 2: won"), std::string::npos) << "goes on from the saved counter\n"
                                                                       << second.out;

  std::vector<int> paid = rewards(first.out);
  const std::vector<int> more = rewards(second.out);
  paid.insert(paid.end(), more.begin(), more.end());
  ASSERT_EQ(paid.size(), 8u);
  engine::Log log;
  std::string error;
  const auto saved = engine::FilePrefs::open(file.string(), log, error);
  ASSERT_TRUE(saved) << error;
  const engine::Prefs& prefs = *saved;
  EXPECT_EQ(prefs.getInt("LEVEL"), 8);
  EXPECT_EQ(prefs.getInt("SLOTS"), 0) << "eight wins: twice round the bar";
  for (int r : paid) EXPECT_GE(r, 1);
  EXPECT_EQ(prefs.getInt("GAMEMONEY"), sessionMoney(first.out) + sessionMoney(second.out));
  // Two chest rooms and eight rewards pay for the cheapest upgrade, once.
  EXPECT_EQ(prefs.getInt("upgradeSips"), 1);
  EXPECT_EQ(prefs.getInt("upgradeSipsPrice"), 375);
  std::filesystem::remove(file);
}

// A press is read a frame later, so at 30 fps a falling bottle sinks twice as
// far before the jet catches it as at 60: the bot must still fly along the top
// of a wall without touching it. Seeds and counters whose walls it once sank onto.
TEST(Autoplay, FliesAlongWallsWithoutTouchingThemAtAnyFrameRate) {
  struct Case {
    const char* dt;
    int seed, counter;
  };
  const auto file = std::filesystem::temp_directory_path() / ("fizz_walls_" + std::to_string(::getpid()) + ".json");
  for (const Case c :
       {Case{"0.0333", 5, 9}, {"0.0333", 7, 9}, {"0.0333", 9, 11}, {"0.0333", 6, 10}, {"0.006944", 5, 9}}) {
    SCOPED_TRACE(std::string("dt ") + c.dt + " seed " + std::to_string(c.seed));
    std::filesystem::remove(file);
    const Outcome o =
        run("--headless --autoplay --levels 1 --dt " + std::string(c.dt) + " --seed " + std::to_string(c.seed) +
            " --start-level " + std::to_string(c.counter) + " --prefs " + file.string());
    EXPECT_EQ(o.code, 0) << o.out;
    const std::string line =
        "level " + std::to_string(c.counter) + " seed " + std::to_string(c.seed) + ": won, 1 run, 0 continues";
    EXPECT_NE(o.out.find(line), std::string::npos) << o.out;
  }
  std::filesystem::remove(file);
}

}  // namespace
