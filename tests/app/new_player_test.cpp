// The first levels are fair to someone who has never played: the new-player
// model, which learns only from its crashes, wins each of the first three in
// a few attempts and every one of the first ten within its attempt limit.
#include "app/new_player.h"

#include <gtest/gtest.h>

namespace {

TEST(NewPlayer, WinsTheFirstLevelsInAFewAttemptsAndTheFirstTenAtAll) {
  for (const unsigned long long seed : {1ULL, 2ULL, 3ULL}) {
    SCOPED_TRACE(seed);
    const std::vector<int> attempts = app::newPlayerAttempts(seed, 10);
    ASSERT_EQ(attempts.size(), 10u);
    for (size_t level = 0; level < 3; ++level) EXPECT_LE(attempts[level], 3) << "level " << level + 1;
    for (const int a : attempts) EXPECT_LE(a, 20);
  }
}

}  // namespace
