/*
 * Builds a fill geometry for each table row from a method, an origin, a direction and the image's
 * half size, then asks it whether one point shows at a given amount. Several rows differ from a
 * neighbour in just the point or the direction, so a sweep that starts on the wrong side or turns
 * the wrong way fails.
 */
#include "engine/render/fill_geometry.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A 2 x 2 image (half size 1): which points a fill shows.
TEST(FillGeometry, EachMethodRevealsFromItsOriginInItsDirection) {
  const Vec2 h{1, 1};
  const struct {
    const char* what;
    FillMethod method;
    // Read according to the method: 0 is left and 1 right for horizontal, 0 bottom and 1 top for
    // vertical, 0 bottom and 2 top for radial 360, 0 the bottom-left corner for radial 90.
    int origin;
    bool clockwise;
    // The revealed share of the whole: at 0.3 a horizontal fill from the left ends at x = -1 + 2 *
    // 0.3 = -0.4, and a full circle sweeps 108 degrees, taking in {-1, -0.1} at about 84.
    float amount;
    // Measured from the image's centre with y up, in the units of the half size.
    Vec2 point;
    bool shown;
  } cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.3f, {-0.5f, 0}, true},
      {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.3f, {0.5f, 0}, false},
      {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.3f, {0.5f, 0}, true},
      {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.3f, {-0.5f, 0}, false},
      {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.5f, {0, -0.2f}, true},
      {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.5f, {0, 0.2f}, false},
      {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, {0, 0.2f}, true},
      {"radial 360 from the bottom, clockwise: left comes first",
       FillMethod::Radial360,
       0,
       true,
       0.3f,
       {-1, -0.1f},
       true},
      {"radial 360 from the bottom, clockwise: right comes last",
       FillMethod::Radial360,
       0,
       true,
       0.3f,
       {1, -0.1f},
       false},
      {"radial 360 from the bottom, counter-clockwise", FillMethod::Radial360, 0, false, 0.3f, {1, -0.1f}, true},
      {"radial 360 from the top, clockwise: right comes first", FillMethod::Radial360, 2, true, 0.3f, {1, 0.1f}, true},
      {"radial 360 full", FillMethod::Radial360, 0, true, 1.0f, {0.1f, -1}, true},
      {"radial 360 empty", FillMethod::Radial360, 0, true, 0.0f, {-0.5f, 0.5f}, false},
      {"radial 180 from the bottom, clockwise: left first", FillMethod::Radial180, 0, true, 0.3f, {-1, -0.8f}, true},
      {"radial 180 from the bottom, clockwise: right last", FillMethod::Radial180, 0, true, 0.3f, {1, -0.8f}, false},
      {"radial 180 from the bottom, counter-clockwise", FillMethod::Radial180, 0, false, 0.3f, {1, -0.8f}, true},
      {"radial 90 from bottom-left, clockwise: the top edge first",
       FillMethod::Radial90,
       0,
       true,
       0.2f,
       {-0.9f, 0.9f},
       true},
      {"radial 90 from bottom-left, clockwise: the right edge last",
       FillMethod::Radial90,
       0,
       true,
       0.2f,
       {0.9f, -0.9f},
       false},
      {"radial 90 from bottom-left, counter-clockwise", FillMethod::Radial90, 0, false, 0.2f, {0.9f, -0.9f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FillGeometry::of(c.method, c.origin, c.clockwise, h).shows(c.point, c.amount), c.shown);
  }
}

}  // namespace
}  // namespace engine
