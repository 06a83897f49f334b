/*
 * Runs the fizzjet binary with --prefs paths it cannot use and checks the exit code, the printed
 * message and what is left on disk. The fixture gives a test its own empty folder, in which the
 * test makes the bad paths or which it locks against writing. A path that cannot be a store must
 * end in exit 2, a save that fails during the run in exit 1.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/app/run_binary.h"

using cli_test::Outcome;
using cli_test::run;
namespace fs = std::filesystem;

namespace {

struct PrefsFileCli : ::testing::Test {
  void SetUp() override {
    // The process id keeps test processes that run side by side apart. A folder left under the
    // same id by a killed run is removed first.
    dir = fs::temp_directory_path() / ("fizz_prefs_cli_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Undoes both ways of locking the folder, the immutable flag and mode 0555, because remove_all
  // could not delete its contents otherwise. The chmod runs even where chattr fails.
  void TearDown() override {
    (void)std::system(("chattr -i " + dir.string() + " 2>/dev/null; chmod 755 " + dir.string()).c_str());
    fs::remove_all(dir);
  }
  fs::path dir;
};

// Every tool that takes --prefs refuses a path that cannot hold the store with
// one line and exit 2, before it plays or writes anything.
TEST_F(PrefsFileCli, ToolsRefuseAPathThatIsNotARegularFile) {
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  { std::ofstream(dir / "script.json") << R"([{"frames": 1}])"; }
  const std::string tools[] = {
      "--headless --frames 1",
      "--headless --autoplay --levels 1",
      "--headless --scene main --script " + (dir / "script.json").string() + " --report " + (dir / "r.json").string(),
  };
  for (const std::string& tool : tools) {
    for (const fs::path& bad : {dir / "folder", dir / "fifo"}) {
      SCOPED_TRACE(tool + " --prefs " + bad.string());
      const Outcome o = run(tool + " --prefs " + bad.string());
      EXPECT_EQ(o.code, 2) << o.out;
      EXPECT_NE(o.out.find("fizzjet: preferences file " + bad.string() + " is a"), std::string::npos) << o.out;
      EXPECT_EQ(o.out.find("autoplay:"), std::string::npos) << "refused before playing";
    }
  }
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  // The script tool would have written this report, so its absence shows the refusal came first.
  EXPECT_FALSE(fs::exists(dir / "r.json"));
}

// A run whose saves did not reach the disk is a failed run, whatever else held.
TEST_F(PrefsFileCli, ABotWhoseSavesFailedExitsOne) {
  // Permission bits do not stop root, so root needs the immutable flag; for other users mode 0555
  // is enough.
  const bool readOnly = ::geteuid() == 0 ? std::system(("chattr +i " + dir.string() + " 2>/dev/null").c_str()) == 0
                                         : ::chmod(dir.c_str(), 0555) == 0;
  ASSERT_TRUE(readOnly) << "cannot make a read-only folder here";
  const Outcome o = run("--headless --autoplay --levels 1 --prefs " + (dir / "prefs.json").string());
  EXPECT_EQ(o.code, 1) << o.out;
  EXPECT_NE(o.out.find("cannot be written"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("fizzjet: saved progress was not written in full"), std::string::npos) << o.out;
}

}  // namespace
