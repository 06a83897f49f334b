#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
  int code;
  std::string out;
};

Outcome run(const std::string& args) {
  const std::string cmd = std::string(FIZZ_BINARY) + " " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = p ? ::pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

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
