#pragma once
// Runs the fizzjet binary and collects what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace cli_test {

struct Outcome {
  int code;
  std::string out;
};

// Runs the binary with args, in the folder dir when one is given.
inline Outcome run(const std::string& args, const std::string& dir = {}) {
  const std::string cmd = (dir.empty() ? "" : "cd '" + dir + "' && ") + std::string(FIZZ_BINARY) + " " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = p ? ::pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace cli_test
