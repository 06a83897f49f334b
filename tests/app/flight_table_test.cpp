// One hold of the finger flies the same at every frame rate, climbs at once and
// turns into a fall soon after the release.
#include "app/flight_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(Flight, TheSameHoldFliesTheSameAtEveryFrameRateAndFeelsDirect) {
  std::string error;
  const auto reference = app::flyOneHold(1.0 / 60, 0.6, error);
  ASSERT_TRUE(reference) << error;
  for (const int fps : {30, 60, 90, 120, 144}) {
    SCOPED_TRACE(fps);
    const auto f = app::flyOneHold(1.0 / fps, 0.6, error);
    ASSERT_TRUE(f) << error;
    EXPECT_NEAR(f->climb, reference->climb, 0.05 * reference->climb);
    EXPECT_NEAR(f->peak, reference->peak, 0.05 * reference->peak);
    EXPECT_GT(f->rise150, 0.3);  // a hold shows within 150 ms
    EXPECT_LT(f->turn, 0.25);    // a release turns into a fall within 250 ms
  }
  // A short tap still lifts the bottle off the ground and lets it fall back.
  const auto tap = app::flyOneHold(1.0 / 60, 0.1, error);
  ASSERT_TRUE(tap) << error;
  EXPECT_GT(tap->peak, 0.2);
  EXPECT_LT(tap->peak, reference->peak / 3);
}

}  // namespace
