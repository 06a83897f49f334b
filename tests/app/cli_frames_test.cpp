#include <gtest/gtest.h>

#include <string>

#include "tests/app/run_binary.h"

namespace {

using cli_test::Outcome;
using cli_test::run;

TEST(CommandLine, HeadlessFramesRunsAndExitsZero) {
  const Outcome r = run("--headless --frames 30");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("ran 30 frames"), std::string::npos) << r.out;
}

TEST(CommandLine, BadArgumentsGetOneLineAndExitTwo) {
  for (const char* args : {"--frames", "--frames -3", "--frames many", "--dt 0", "--bogus", "--pref =1"}) {
    const Outcome r = run(std::string("--headless ") + args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    EXPECT_EQ(r.out.rfind("fizzjet: ", 0), 0u) << args << "\n" << r.out;
  }
}

}  // namespace
