/*
 * Runs the game binary headless and checks its exit code and output: 0 after a normal run, 2 with
 * a line starting "fizzjet: " for bad arguments.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/app/run_binary.h"

namespace {

using cli_test::Outcome;
using cli_test::run;

TEST(CommandLine, HeadlessFramesRunsTheMainSceneAndExitsZero) {
  const Outcome r = run("--headless --frames 30");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("ran 30 frames"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(", 0 objects"), std::string::npos) << r.out;  // the scene is there
}

TEST(CommandLine, BadArgumentsGetOneLineAndExitTwo) {
  for (const char* args : {"--frames", "--frames -3", "--frames many", "--dt 0", "--dt 1e-300", "--dt 0.0009",
                           "--dt 0.5", "--dt nan", "--dt inf", "--dt -0.01", "--bogus", "--pref =1"}) {
    const Outcome r = run(std::string("--headless ") + args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    // rfind from position 0 matches only at the very start, so nothing may be printed ahead of the
    // message.
    EXPECT_EQ(r.out.rfind("fizzjet: ", 0), 0u) << args << "\n" << r.out;
  }
}

TEST(CommandLine, FrameTimesAtTheEndsOfTheRangeRun) {
  // Both ends are allowed; 0.0009, just below the lower one, is refused above.
  for (const char* dt : {"0.001", "0.1"}) {
    const Outcome r = run(std::string("--headless --frames 3 --dt ") + dt);
    EXPECT_EQ(r.code, 0) << dt << "\n" << r.out;
  }
}

}  // namespace
