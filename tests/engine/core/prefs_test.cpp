#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/file_prefs.h"
#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct FilePrefsTest : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("fizzjet-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
  Log log;
};

TEST_F(FilePrefsTest, AbsentKeysReadZeroAndWritesSurviveARestart) {
  {
    FilePrefs p(path, log);
    EXPECT_EQ(p.getInt("LEVEL"), 0);
    EXPECT_EQ(p.getFloat("speed"), 0.0f);
    p.setInt("LEVEL", 12);
    p.setFloat("speed", 4.75f);
    p.setInt("GAMEMONEY", -3);
  }
  FilePrefs again(path, log);
  EXPECT_EQ(again.getInt("LEVEL"), 12);
  EXPECT_EQ(again.getFloat("speed"), 4.75f);
  EXPECT_EQ(again.getInt("GAMEMONEY"), -3);
  EXPECT_EQ(again.getFloat("LEVEL"), 0.0f);  // an int key does not read as a float
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(FilePrefsTest, DamagedFileIsReportedOnceKeptAsideAndStartsEmpty) {
  for (const char* broken : {"{not json", "[1,2]", "{\"ints\": {\"LEVEL\": \"three\"}}", "{\"ints\": 5}"}) {
    { std::ofstream(path) << broken; }
    Log l;
    FilePrefs p(path, l);
    EXPECT_EQ(p.getInt("LEVEL"), 0) << broken;
    ASSERT_EQ(l.lines().size(), 1u) << broken;
    EXPECT_NE(l.lines()[0].find("kept as"), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
    p.setInt("LEVEL", 2);  // the game goes on and saves again
    EXPECT_EQ(FilePrefs(path, l).getInt("LEVEL"), 2);
    fs::remove(path);
  }
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir))
    aside += e.path().filename().string().find("damaged") != std::string::npos;
  EXPECT_EQ(aside, 4);  // every damaged file kept, none overwritten
}

// A writer killed at an arbitrary moment must leave a readable file holding one
// of the values it wrote, never an empty or half-written one.
TEST_F(FilePrefsTest, KilledWriterLeavesAPreviousValueReadable) {
  { FilePrefs(path, log).setInt("LEVEL", 1); }
  for (int round = 0; round < 6; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log quiet;
      FilePrefs p(path, quiet);
      for (int i = 2;; ++i) p.setInt("LEVEL", i);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + 7 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    Log l;
    FilePrefs p(path, l);
    EXPECT_TRUE(l.lines().empty()) << (l.lines().empty() ? "" : l.lines()[0]);
    EXPECT_GE(p.getInt("LEVEL"), 1);
  }
}

}  // namespace
