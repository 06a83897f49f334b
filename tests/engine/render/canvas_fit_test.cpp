/*
 * Pins how a portrait canvas is scaled evenly into a window of any shape and centred there, half
 * of the slack going to each side.
 */
#include "engine/render/canvas_fit.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CanvasFit, FitsThePortraitCanvasIntoAnyWindow) {
  const struct {
    const char* what;
    float w, h;
    float scale;
    Vec2 offset;
  } cases[] = {
      {"exact portrait", 540, 960, 0.5f, {0, 0}},
      {"tall phone: bars above and below", 780, 1688, 780 / 1080.0f, {0, (1688 - 1920 * 780 / 1080.0f) / 2}},
      {"landscape: bars left and right", 1920, 1080, 1080 / 1920.0f, {(1920 - 1080 * 1080 / 1920.0f) / 2, 0}},
      {"empty window", 0, 0, 1e-6f, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CanvasFit fit(c.w, c.h);
    EXPECT_NEAR(fit.scale, c.scale, 1e-5f);
    EXPECT_NEAR(fit.offset.x, c.offset.x, 1e-3f);
    EXPECT_NEAR(fit.offset.y, c.offset.y, 1e-3f);
    // At the expected floor scale of 1e-6 the far corner would land at x = 0.00108, past the 0.001
    // allowance, so the empty window stops after its scale and offset checks.
    if (c.w == 0) continue;
    // The canvas corners land inside the window, and the mapping round-trips.
    const Vec2 far = fit.toWindow({CanvasFit::kWidth, CanvasFit::kHeight});
    EXPECT_LE(far.x, c.w + 1e-3f);
    EXPECT_LE(far.y, c.h + 1e-3f);
    const Vec2 back = fit.toCanvas(fit.toWindow({300, 1500}));
    EXPECT_NEAR(back.x, 300, 1e-2f);
    EXPECT_NEAR(back.y, 1500, 1e-2f);
  }
}

}  // namespace
}  // namespace engine
