#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

TEST(CheckScene, NamesFilePathAndFieldOfEveryError) {
  const auto file = std::filesystem::temp_directory_path() / ("fizz_check_" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [{"name": "Menu", "children": [
      {"name": "Sound", "components": [{"kind": "SwitchVibration", "fields": {"volume": 1}}]},
      {"name": "Play", "components": [{"kind": "NoSuchKind"}]}]}]})";
  const Outcome r = run("--check-scene " + file.string());
  std::filesystem::remove(file);
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(r.out, file.string() + ": Menu/Sound: SwitchVibration has no field 'volume'\n" + file.string() +
                       ": Menu/Play: unknown component kind 'NoSuchKind'\n");
}

TEST(CheckScene, EveryShippedSceneIsOk) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(FIZZ_ASSETS) + "/scenes")) {
    if (entry.path().extension() != ".json" || entry.path().filename() == "scenes.json") continue;
    const Outcome r = run("--check-scene " + entry.path().string());
    EXPECT_EQ(r.code, 0) << entry.path() << "\n" << r.out;
    EXPECT_EQ(r.out, "ok\n") << entry.path();
  }
}

TEST(CheckScene, UnreadableFileIsAnError) {
  const Outcome r = run("--check-scene /nonexistent/scene.json");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "/nonexistent/scene.json: cannot be read\n");
}

}  // namespace
