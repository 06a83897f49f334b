/*
 * Exercises the preference store at two levels: FilePrefs against real files in a folder made for
 * each test, and the in-memory Prefs rules for batches, unchanged values and ranges. Most file
 * tests follow one path: put something on disk, open the store with a Log, then compare the values
 * read, the log lines and the folder's listing. Opening has two ways to go wrong, and the tests
 * keep them apart: a damaged document is moved aside and the store starts empty, while an unusable
 * path yields no store and an error text.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/file_prefs.h"
#include "engine/core/log.h"
#include "tests/engine/core/counting_prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sorted because a directory iterator gives entries in no set order, and the tests compare whole
// lists.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder in which nobody, root included, can create or rename entries.
bool makeReadOnly(const fs::path& dir) {
  // Permission bits do not hold root back, so root sets the immutable flag instead. That can fail,
  // for instance on a file system without such flags, so callers assert on the result.
  if (::geteuid() != 0) return ::chmod(dir.c_str(), 0555) == 0;
  return std::system(("chattr +i " + dir.string() + " 2>/dev/null").c_str()) == 0;
}

// Has to use the same means as makeReadOnly, chosen by the same user check, or the folder stays
// locked.
void makeWritable(const fs::path& dir) {
  if (::geteuid() != 0) ::chmod(dir.c_str(), 0755);
  else (void)std::system(("chattr -i " + dir.string() + " 2>/dev/null").c_str());
}

struct FilePrefsTest : ::testing::Test {
  void SetUp() override {
    // The process id and the test name keep runs and tests that overlap out of each other's files.
    dir = fs::temp_directory_path() / ("fizzjet-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A leftover folder of the same name would upset the listings that tests compare.
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.json").string();
  }
  void TearDown() override {
    // A test that stopped at a failed ASSERT may have left the folder locked, and remove_all could
    // not empty it then.
    makeWritable(dir);
    fs::remove_all(dir);
  }
  // A refused open fails the test with the store's reason but does not end it, and the result is
  // then null.
  std::unique_ptr<FilePrefs> open(Log& l) {
    std::string error;
    auto p = FilePrefs::open(path, l, error);
    EXPECT_TRUE(p) << error;
    return p;
  }
  fs::path dir;
  std::string path;
  Log log;
};

TEST_F(FilePrefsTest, AbsentKeysReadZeroAndWritesSurviveARestart) {
  {
    // The scope closes this store before the second one opens, so the values read below can only
    // have come from the file.
    auto p = open(log);
    EXPECT_EQ(p->getInt("LEVEL"), 0);
    EXPECT_EQ(p->getFloat("speed"), 0.0f);
    p->setInt("LEVEL", 12);
    p->setFloat("speed", 4.75f);
    p->setInt("GAMEMONEY", -3);
    EXPECT_EQ(p->writeFailure(), "");
  }
  auto again = open(log);
  EXPECT_EQ(again->getInt("LEVEL"), 12);
  EXPECT_EQ(again->getFloat("speed"), 4.75f);
  EXPECT_EQ(again->getInt("GAMEMONEY"), -3);
  EXPECT_EQ(again->getFloat("LEVEL"), 0.0f);  // an int key does not read as a float
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(listing(dir), std::vector<std::string>{"prefs.json"}) << "no temporary file left behind";
}

// Anything but a document the store wrote is kept aside byte for byte, reported
// once, and the game starts from absent keys and saves again.
TEST_F(FilePrefsTest, DamagedDocumentsAreKeptAsideAndTheGameStartsAfresh) {
  // Valid JSON followed by as many spaces as the cap allows bytes, so the length alone makes this
  // document unacceptable.
  const std::string oversized = "{\"ints\": {\"LEVEL\": 4}}" + std::string(FilePrefs::kMaxFileBytes, ' ');
  const struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"not JSON", "{not json"},
      {"empty file", ""},
      {"not an object", "[1,2]"},
      {"no sections", "{}"},
      {"unknown section", R"({"ints": {"LEVEL": 3}, "strings": {}})"},
      {"section not an object", R"({"ints": 5})"},
      {"key in both sections", R"({"ints": {"LEVEL": 3}, "floats": {"LEVEL": 3.5}})"},
      {"text value", R"({"ints": {"LEVEL": "three"}})"},
      {"fraction in ints", R"({"ints": {"LEVEL": 2.5}})"},
      {"int beyond 32 bits", R"({"ints": {"GAMEMONEY": 3000000000}})"},
      {"float beyond float range", R"({"floats": {"speed": 1e39}})"},
      {"non-finite float", R"({"floats": {"speed": 1e999}})"},
      {"bool value", R"({"ints": {"LEVEL": true}})"},
      {"over the size cap", oversized},
  };
  // The cases share one folder and earlier copies stay there, so each needs a new name:
  // prefs.json.damaged first, then prefs.json.damaged-1, prefs.json.damaged-2 and so on.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    { std::ofstream(path, std::ios::binary) << c.text; }
    Log l;
    auto p = open(l);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->values().empty());
    ASSERT_EQ(l.lines().size(), 1u);
    const std::string aside = path + (n == 0 ? ".damaged" : ".damaged-" + std::to_string(n));
    EXPECT_NE(l.lines()[0].find("kept as " + aside), std::string::npos) << l.lines()[0];
    EXPECT_EQ(contents(aside), c.text) << "the copy is the damaged file as it was";
    // Shows that the store is usable after the damage: the new value is written to the original
    // path and a fresh open reads it back.
    p->setInt("LEVEL", 2);
    EXPECT_EQ(p->writeFailure(), "");
    EXPECT_EQ(open(l)->getInt("LEVEL"), 2);
    fs::remove(path);
    ++n;
  }
}

// A path that cannot hold the store is refused with its reason, and nothing on
// disk changes: no copy, no new file, the thing at the path as it was.
TEST_F(FilePrefsTest, PathsThatCannotHoldTheStoreAreRefusedAndLeftAlone) {
  fs::create_directories(dir / "folder" / "inside");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  { std::ofstream(dir / "file") << R"({"ints": {"LEVEL": 9}})"; }
  const struct Case {
    std::string path, reason;
  } cases[] = {
      {(dir / "folder").string(), "is a folder"},
      {(dir / "fifo").string(), "is a FIFO"},  // and the open does not wait for a writer
      {"/dev/null", "is a device"},
      {(dir / "file" / "prefs.json").string(), "cannot be read: Not a directory"},
      {"/proc/self/mem", "cannot be read: Input/output error"},  // a regular file whose read fails
  };
  // Taken after the folder, the FIFO and the file are in place, so an extra copy or new file would
  // show up as a difference.
  const auto before = listing(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Log l;
    std::string error;
    EXPECT_FALSE(FilePrefs::open(c.path, l, error));
    EXPECT_NE(error.find(c.path + " " + c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("nothing was changed"), std::string::npos) << error;
    EXPECT_TRUE(l.lines().empty());
  }
  EXPECT_EQ(listing(dir), before);
  EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_EQ(contents(dir / "file"), R"({"ints": {"LEVEL": 9}})");
}

TEST_F(FilePrefsTest, UnreadableFileIsRefusedNotSetAside) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file; the I/O error case covers root";
  { std::ofstream(path) << R"({"ints": {"LEVEL": 9}})"; }
  ::chmod(path.c_str(), 0);
  std::string error;
  EXPECT_FALSE(FilePrefs::open(path, log, error));
  EXPECT_NE(error.find("cannot be read: Permission denied"), std::string::npos) << error;
  EXPECT_EQ(listing(dir), std::vector<std::string>{"prefs.json"});
}

// A folder that refuses writes: each failure is flagged, the reason logged once,
// and a damaged file that could not be moved aside is not overwritten later.
TEST_F(FilePrefsTest, FailedWritesAreReportedAndNeverClaimACopy) {
  {
    auto p = open(log);
    p->setInt("LEVEL", 4);
  }
  // The file itself stays readable, so the open below still finds 4. Only new or renamed entries
  // are refused.
  ASSERT_TRUE(makeReadOnly(dir)) << "cannot make a read-only folder here";
  {
    Log l;
    auto p = open(l);
    EXPECT_EQ(p->getInt("LEVEL"), 4);
    p->setInt("LEVEL", 5);
    p->setInt("LEVEL", 6);
    EXPECT_NE(p->writeFailure(), "");
    // Two writes failed, yet one line is expected: the reason is logged the first time and not
    // repeated.
    ASSERT_EQ(l.lines().size(), 1u);
    EXPECT_NE(l.lines()[0].find("cannot be written"), std::string::npos) << l.lines()[0];
    EXPECT_NE(l.lines()[0].find("progress is not being saved"), std::string::npos) << l.lines()[0];
  }
  makeWritable(dir);
  { std::ofstream(path) << "{broken"; }
  ASSERT_TRUE(makeReadOnly(dir));
  Log l;
  auto p = open(l);
  ASSERT_EQ(l.lines().size(), 1u);
  EXPECT_EQ(l.lines()[0].find("kept as " + path), std::string::npos) << "no copy was made: " << l.lines()[0];
  EXPECT_NE(l.lines()[0].find("cannot be kept aside"), std::string::npos) << l.lines()[0];
  makeWritable(dir);  // even once the folder takes writes again, the damaged file stays
  p->setInt("LEVEL", 1);
  EXPECT_NE(p->writeFailure().find("damaged file that could not be kept aside"), std::string::npos);
  EXPECT_EQ(contents(path), "{broken");
  // One line came from the open that could not move the file, the second from the refused write.
  EXPECT_EQ(l.lines().size(), 2u);
}

TEST_F(FilePrefsTest, ABatchReachesTheFileInOneWriteAtItsEnd) {
  auto p = open(log);
  p->setInt("LEVEL", 1);
  {
    // Batches nest. The end of the inner one writes nothing because the outer one is still open,
    // so LEVEL 2 and GAMEMONEY 40 reach the file together.
    Prefs::Batch outer(*p);
    p->setInt("GAMEMONEY", 40);
    {
      Prefs::Batch inner(*p);
      p->setInt("LEVEL", 2);
    }
    EXPECT_EQ(p->getInt("LEVEL"), 2) << "reads see the batch at once";
    EXPECT_EQ(contents(path).find("GAMEMONEY"), std::string::npos) << "nothing written before the outer batch ends";
  }
  // p is still open here, so the values must have been written when the batch ended and not when
  // the store closed.
  auto again = open(log);
  EXPECT_EQ(again->getInt("LEVEL"), 2);
  EXPECT_EQ(again->getInt("GAMEMONEY"), 40);
}

TEST(PrefsWrites, OnlyAChangeIsWrittenAndAValueKeptInMemoryGoesWithTheNextWrite) {
  prefs_test::CountingPrefs p;
  p.setInt("LEVEL", 3);
  p.setInt("LEVEL", 3);
  p.setFloat("Speed", 4.5f);
  p.setFloat("Speed", 4.5f);
  EXPECT_EQ(p.writes, 2) << "a write of the same value writes nothing";
  // The number is equal to the saved 3, but a value also carries its type, so this replaces the
  // int and counts as the third write.
  p.setFloat("LEVEL", 3.0f);
  EXPECT_EQ(p.writes, 3) << "a float where an int was is a change";
  {
    Prefs::Batch batch(p);
    p.setFloat("LEVEL", 3.0f);
  }
  EXPECT_EQ(p.writes, 3) << "a batch that changed nothing writes nothing";

  // Changes the value without asking for a write. It reaches storage only because the next real
  // write stores the whole map, here the one for LEVEL.
  p.setFloatInMemory("PlayerX", 1.5f);
  EXPECT_EQ(p.writes, 3);
  EXPECT_FLOAT_EQ(p.getFloat("PlayerX"), 1.5f) << "read at once";
  EXPECT_EQ(p.stored.count("PlayerX"), 0u);
  p.setInt("LEVEL", 4);
  EXPECT_EQ(p.writes, 4);
  EXPECT_EQ(p.stored.at("PlayerX"), Prefs::Value(1.5f)) << "carried by the next write";
}

TEST(PrefsRange, AValueOutsideItsRangeReadsAsAbsentAndIsLoggedOnce) {
  Log log;
  // A plain Prefs has no file behind it, which is enough to test how values are read.
  Prefs prefs(&log);
  const struct Case {
    int saved;
    IntRange range;
    int read;
  } cases[] = {
      {3, {0, 3}, 3}, {0, {0, 3}, 0}, {4, {0, 3}, 0}, {-1, {0, 3}, 0}, {INT_MAX, {0, 3}, 0}, {INT_MIN, {0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    log.clear();
    // Each case has its own key, so a report made for one cannot silence the next. Saved 4 with
    // range 0 to 3 reads as 0 twice and leaves one line, while 3 and 0 are inside, since both ends
    // belong to the range.
    const std::string key = "k" + std::to_string(c.saved);
    prefs.setInt(key, c.saved);
    EXPECT_EQ(prefs.getInt(key, c.range), c.read);
    EXPECT_EQ(prefs.getInt(key, c.range), c.read);
    EXPECT_EQ(log.lines().size(), c.read == c.saved ? 0u : 1u);
  }
  EXPECT_EQ(prefs.getInt("never written", IntRange{1, 5}), 0) << "absent reads as absent, without a report";
  // That one line is left from the last case of the loop; the absent key added none.
  EXPECT_EQ(log.lines().size(), 1u);
  prefs.setFloat("LEVEL", 2.5f);
  EXPECT_EQ(prefs.getInt("LEVEL", IntRange{0, 9}), 0);
  EXPECT_EQ(log.lines().back(), "Preferences: saved \"LEVEL\" is not a whole number; reading it as absent");
}

// A writer killed at an arbitrary moment must leave a readable file holding one
// of the values it wrote, never an empty or half-written one.
TEST_F(FilePrefsTest, KilledWriterLeavesAPreviousValueReadable) {
  // Gives the file a value before the first kill, so a child that dies before writing anything
  // still leaves 1 to read.
  open(log)->setInt("LEVEL", 1);
  for (int round = 0; round < 6; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log quiet;
      std::string error;
      auto p = FilePrefs::open(path, quiet, error);
      // Runs until the parent kills it. Only a failed open gets past the loop, and _exit then
      // leaves without running the parent's test code in the child.
      for (int i = 2; p; ++i) p->setInt("LEVEL", i);
      ::_exit(1);
    }
    // Waits of 15, 22 and so on up to 50 ms let the kill land at different points of a write.
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + 7 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    Log l;
    auto p = open(l);
    EXPECT_TRUE(l.lines().empty()) << (l.lines().empty() ? "" : l.lines()[0]);
    // Every child counts from 2 again, so the value may be lower than in the round before. Only 1
    // is a sure lower bound.
    EXPECT_GE(p->getInt("LEVEL"), 1);
  }
}

}  // namespace
