/*
 * Lets the bot play the spawner mode through the real binary and judges it by exit code and
 * printed lines. A long run checks the round of levels and the invariants, ten short ones check
 * that winning does not hang on one seed.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/app/run_binary.h"

using cli_test::Outcome;
using cli_test::run;

namespace {

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SpawnerAutoplay, AHundredLevelsKeepTheModesInvariants) {
  const Outcome o = run("--headless --autoplay --mode spawner --levels 100 --seed 3");
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_NE(o.out.find("autoplay: won 100 of 100 levels"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("autoplay: invariants held"), std::string::npos) << o.out;
  // The mode has 8 levels and 100 = 12 * 8 + 4, so levels 1 to 4 are won 13 times and levels 5 to
  // 8 are won 12 times.
  EXPECT_EQ(count(o.out, "level 8 seed 3: won"), 12) << "goes round from the last level to the first";
  EXPECT_EQ(count(o.out, "level 1 seed 3: won"), 13);
}

TEST(SpawnerAutoplay, WinsEveryLevelOnAtLeastNineSeedsOfTen) {
  int all = 0;
  std::string failed;
  for (int seed = 1; seed <= 10; ++seed) {
    const Outcome o = run("--headless --autoplay --mode spawner --levels 8 --seed " + std::to_string(seed));
    if (o.code == 0) ++all;
    else failed += o.out;
  }
  // One lost seed is allowed; the output of failed runs is kept to show which level was lost.
  EXPECT_GE(all, 9) << failed;
}

TEST(SpawnerAutoplay, ABadModeIsRefused) {
  const Outcome o = run("--headless --autoplay --mode sideways");
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.out.find("--mode takes main or spawner"), std::string::npos) << o.out;
}

}  // namespace
