#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/file_prefs.h"
#include "engine/core/log.h"
#include "tests/app/run_binary.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLevels = 12;
constexpr const char* kSeed = "7";

// The balance after each number of won levels, from the bot's lines
// ("level N seed S: won, ..., balance B, ...").
std::map<int, int> balances(const std::string& out) {
  std::map<int, int> after{{0, 0}};
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(", balance ");
    if (line.rfind("level ", 0) == 0 && line.find(": won, ") != std::string::npos && at != std::string::npos)
      after[std::stoi(line.substr(6)) + 1] = std::stoi(line.substr(at + 10));
  }
  return after;
}

pid_t startBot(const fs::path& prefs) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const std::string levels = std::to_string(kLevels), file = prefs.string();
    ::execl(FIZZ_BINARY, FIZZ_BINARY, "--headless", "--autoplay", "--levels", levels.c_str(), "--seed", kSeed,
            "--prefs", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

// The bot is killed at random moments while it plays and saves. Whatever the
// moment, the file reads cleanly and holds a level counter and a balance that
// the game saved together: the balance after exactly that many wins, never the
// reward of one level with the counter of another. The win saves the slot count
// before the reward, so "SLOTS" may be one fill ahead of the counter.
// FIZZ_CRASH_KILLS=500 ctest -R CrashConsistency runs a longer round.
TEST(CrashConsistency, AKilledBotLeavesProgressSavedTogether) {
  const fs::path dir = fs::temp_directory_path() / ("fizz_kills_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto refStart = Clock::now();
  const cli_test::Outcome ref = cli_test::run("--headless --autoplay --levels " + std::to_string(kLevels) + " --seed " +
                                              kSeed + " --prefs " + (dir / "ref.json").string());
  const double refSeconds = std::chrono::duration<double>(Clock::now() - refStart).count();
  ASSERT_EQ(ref.code, 0) << ref.out;
  const std::map<int, int> balanceAfter = balances(ref.out);
  ASSERT_EQ(balanceAfter.size(), static_cast<size_t>(kLevels + 1)) << ref.out;

  const char* asked = std::getenv("FIZZ_CRASH_KILLS");
  const int kills = asked ? std::max(1, std::atoi(asked)) : 50;
  constexpr int kAtOnce = 8;
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> moment(0.0, refSeconds * 1.1);
  std::map<int, int> levelsSeen;
  for (int done = 0; done < kills;) {
    const int batch = std::min(kAtOnce, kills - done);
    std::vector<std::pair<pid_t, fs::path>> bots;
    std::vector<double> at;
    for (int i = 0; i < batch; ++i) {
      const fs::path file = dir / ("kill" + std::to_string(done + i) + ".json");
      bots.emplace_back(startBot(file), file);
      at.push_back(moment(random));
    }
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i) {
      std::this_thread::sleep_until(start + std::chrono::duration<double>(at[i]));
      ::kill(bots[i].first, SIGKILL);
    }
    for (const auto& [pid, file] : bots) {
      ::waitpid(pid, nullptr, 0);
      SCOPED_TRACE(file.string());
      engine::Log log;
      std::string error;
      const auto prefs = engine::FilePrefs::open(file.string(), log, error);
      ASSERT_TRUE(prefs) << error;
      EXPECT_TRUE(log.lines().empty()) << log.lines().front();
      const int level = prefs->getInt("LEVEL");
      ASSERT_TRUE(balanceAfter.count(level)) << "LEVEL " << level;
      EXPECT_EQ(prefs->getInt("GAMEMONEY"), balanceAfter.at(level)) << "LEVEL " << level;
      const int slots = prefs->getInt("SLOTS");
      EXPECT_TRUE(slots == level % 4 || slots == (level + 1) % 4) << "SLOTS " << slots << " at LEVEL " << level;
      ++levelsSeen[level];
    }
    done += batch;
  }
  std::string seen;
  for (const auto& [level, n] : levelsSeen) seen += " " + std::to_string(level) + "x" + std::to_string(n);
  std::printf("crash consistency: %d kills over %.1f s runs; LEVEL found:%s\n", kills, refSeconds, seen.c_str());
  EXPECT_GE(levelsSeen.size(), 3u) << "the kills should land across the run";
  fs::remove_all(dir);
}

}  // namespace
