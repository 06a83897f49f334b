#include "engine/render/frustum.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A camera at the origin looking along +z: 60 degrees up and down, a portrait
// screen, near 0.3 and far 100.
Frustum portraitCamera(Vec3 at = {}, Quat turn = Quat::identity()) {
  return Frustum(Mat4::perspective(60, 9.0f / 16.0f, 0.3f, 100) * Mat4::view(at, turn));
}

TEST(FrustumTest, SpheresInViewPassAndThoseWhollyOutsideDoNot) {
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    bool seen;
  };
  // At 10 units ahead the view is tan(30) * 10 = 5.77 high and 3.25 wide each way.
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, 0.5f, true},
      {"behind the camera", {0, 0, -2}, 0.5f, false},
      {"behind, but reaching past the near plane", {0, 0, -0.5f}, 1.0f, true},
      {"beyond the far plane", {0, 0, 101}, 0.5f, false},
      {"across the far plane", {0, 0, 100.4f}, 0.5f, true},
      {"above the top edge", {0, 6.5f, 10}, 0.5f, false},
      {"its rim inside the top edge", {0, 6.0f, 10}, 0.5f, true},
      {"right of the narrow side", {4.0f, 0, 10}, 0.5f, false},
      {"a wide one right of it, reaching in", {4.0f, 0, 10}, 1.0f, true},
      {"left of the narrow side", {-4.0f, 0, 10}, 0.5f, false},
      {"below the bottom edge", {0, -6.5f, 10}, 0.5f, false},
  };
  const Frustum view = portraitCamera();
  for (const Case& c : cases) EXPECT_EQ(view.seesSphere(c.centre, c.radius), c.seen) << c.what;
}

TEST(FrustumTest, FollowsTheCameraPlacement) {
  // Turned to look along +x from x = -20, what is ahead of it now lies on the x axis.
  const Frustum view = portraitCamera({-20, 0, 0}, Quat::euler({0, 90, 0}));
  EXPECT_TRUE(view.seesSphere({0, 0, 0}, 0.5f));
  EXPECT_FALSE(view.seesSphere({-20, 0, 10}, 0.5f));
  EXPECT_FALSE(view.seesSphere({-40, 0, 0}, 0.5f));
}

TEST(FrustumTest, BoxesPassUnlessWhollyOutsideOnePlane) {
  struct Case {
    const char* what;
    Mat4 model;
    bool seen;
  };
  // Slabs 40 long and 1 thick: the sphere around each reaches 20 units from
  // its centre, into the view of every one below.
  const Vec3 slab{1, 1, 40};
  const Case cases[] = {
      {"a slab ahead", Mat4::trs({0, -2, 30}, Quat::identity(), slab), true},
      {"a slab beside the view", Mat4::trs({12, -2, 10}, Quat::identity(), slab), false},
      {"the same slab turned to reach across the view", Mat4::trs({12, -2, 10}, Quat::euler({0, 90, 0}), slab), true},
      {"a slab under the camera, reaching from behind it into the view", Mat4::trs({0, -2, 0}, Quat::identity(), slab),
       true},
      {"a slab wholly behind the camera", Mat4::trs({0, -2, -21}, Quat::identity(), slab), false},
      {"a slab above the view", Mat4::trs({0, 30, 20}, Quat::identity(), slab), false},
  };
  const Frustum view = portraitCamera();
  for (const Case& c : cases) {
    EXPECT_EQ(view.seesBox(c.model, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), c.seen) << c.what;
    // The box test is the tighter one: whatever it passes, the sphere passes too.
    const Sphere s = placedSphere(c.model, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    if (c.seen) { EXPECT_TRUE(view.seesSphere(s.centre, s.radius)) << c.what; }
  }
}

TEST(FrustumTest, PlacedSphereCoversTheScaledMovedBox) {
  // A unit box stretched 4 times along x and moved: its corners lie within the sphere.
  const Mat4 model = Mat4::trs({10, 2, -3}, Quat::euler({0, 30, 0}), {4, 1, 1});
  const Sphere s = placedSphere(model, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  EXPECT_NEAR(s.centre.x, 10, 1e-4f);
  EXPECT_NEAR(s.centre.y, 2, 1e-4f);
  EXPECT_NEAR(s.centre.z, -3, 1e-4f);
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = model.transformPoint({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    EXPECT_LE(distance(corner, s.centre), s.radius + 1e-4f) << "corner " << i;
  }
  // Not much larger than it must be: half the diagonal of the longest side's cube.
  EXPECT_LE(s.radius, 4 * 0.8661f);
}

}  // namespace
}  // namespace engine
