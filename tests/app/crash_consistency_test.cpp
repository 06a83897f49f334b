#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/file_prefs.h"
#include "engine/core/log.h"
#include "tests/app/run_binary.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLevels = 12;
constexpr const char* kSeed = "7";

// One won level as the bot printed it ("level N seed S: won, ..., balance B,
// chests 12+200+5, bought 500+375, ..."): the balance once its spending was
// done, the chest prizes paid before its continue and the prices paid after it.
struct Won {
  int balance = 0;
  std::vector<int> prizes, bought;
};

std::vector<int> amountsAfter(const std::string& line, const std::string& what) {
  std::vector<int> each;
  const size_t at = line.find(", " + what + " ");
  if (at == std::string::npos) return each;
  std::istringstream list(line.substr(at + what.size() + 3));
  for (int amount; list >> amount;) {
    each.push_back(amount);
    if (list.peek() != '+') break;
    list.get();
  }
  return each;
}

std::vector<Won> wonLevels(const std::string& out) {
  std::vector<Won> levels;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(", balance ");
    if (line.rfind("level ", 0) == 0 && line.find(": won, ") != std::string::npos && at != std::string::npos)
      levels.push_back({std::stoi(line.substr(at + 10)), amountsAfter(line, "chests"), amountsAfter(line, "bought")});
  }
  return levels;
}

// Every balance the game saves while "LEVEL" holds each value: after a win,
// the balance with the reward, then less each purchase in turn; then, on the
// next level, more by each chest prize in turn. A balance saved with the wrong
// counter (a reward without its win, or the reverse) is none of these.
std::map<int, std::set<int>> balancesAt(const std::vector<Won>& levels) {
  std::map<int, std::set<int>> at;
  for (size_t n = 0; n <= levels.size(); ++n) {
    std::set<int>& saved = at[static_cast<int>(n)];
    int money = 0;
    if (n > 0) {
      const Won& won = levels[n - 1];
      money = won.balance;
      for (const int price : won.bought) money += price;
      saved.insert(money);
      for (const int price : won.bought) saved.insert(money -= price);
    }
    saved.insert(money);
    if (n < levels.size())
      for (const int prize : levels[n].prizes) saved.insert(money += prize);
  }
  return at;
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
// the game saved together: one of the balances the reference run saved with
// that counter, never the reward of one level with the counter of another. The win saves the slot count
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
  const std::vector<Won> levels = wonLevels(ref.out);
  ASSERT_EQ(levels.size(), static_cast<size_t>(kLevels)) << ref.out;
  const std::map<int, std::set<int>> balances = balancesAt(levels);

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
    // Killed in the order of their moments: a late moment waited for first
    // would let every earlier one pass, and the batch would die together.
    std::sort(at.begin(), at.end());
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
      ASSERT_TRUE(balances.count(level)) << "LEVEL " << level;
      EXPECT_TRUE(balances.at(level).count(prefs->getInt("GAMEMONEY")))
          << "GAMEMONEY " << prefs->getInt("GAMEMONEY") << " at LEVEL " << level;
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
