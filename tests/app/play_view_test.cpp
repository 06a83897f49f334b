#include "app/play_view.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "game/level/Movement.h"
#include "game/level/RotateSceneObject.h"

namespace {

constexpr double kDt = 1.0 / 64;

void expectNear(const app::Box& a, const app::Box& b) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a.min[i], b.min[i], 1e-3) << "axis " << i;
    EXPECT_NEAR(a.max[i], b.max[i], 1e-3) << "axis " << i;
  }
}

// The players see a moving piece where it will be: what they foretell of a
// sliding bar and a spinning arm is where the bars are when that time comes.
TEST(PlayView, MovingSolidsAreSeenWhereTheyWillBe) {
  engine::World world;
  engine::SceneObject* block = world.create("Block");
  block->setPosition({0, 0, 20});
  block->setLocalScale({1, 1, 32});
  engine::SceneObject* course = world.create("Course", block);
  course->setLocalScale({1, 1, 1.0f / 32});
  engine::SceneObject* slide = world.create("Slide", course);
  slide->setLocalPosition({-3, 0.8f, -8});
  slide->setLocalScale({0.8f, 1.6f, 0.8f});
  slide->add<engine::BoxCollider>();
  auto* m = slide->add<game::Movement>();
  m->range = 6;
  m->speed = 1.5f;
  engine::SceneObject* arm = world.create("Arm", course);
  arm->setLocalPosition({0, 0.5f, 4});
  arm->setLocalScale({5, 0.5f, 0.5f});
  arm->add<engine::BoxCollider>();
  arm->add<game::RotateSceneObject>()->speed = {0, 90, 0};
  engine::SceneObject* wall = world.create("Wall", course);
  wall->add<engine::BoxCollider>();

  const auto movers = app::solidMovers(world);
  ASSERT_EQ(movers.size(), 2u) << "the wall stands still";
  EXPECT_EQ(app::solidsOnLine(world, 0, 0.35f).size(), 1u) << "only the wall is seen as standing still";

  world.frame(kDt);  // the movers start
  const double t = world.time().time + 1.0;
  const app::Box slideThen = app::boundsAt(movers[0], t), armThen = app::boundsAt(movers[1], t);
  EXPECT_NEAR(slideThen.min.x, -3.4f + 4, 1e-3) << "two thirds of the way out";
  EXPECT_NEAR(armThen.max.z - armThen.min.z, 5, 0.05) << "turned along the course";
  while (world.time().time < t - 1e-9) world.frame(kDt);
  expectNear(app::boundsAt(movers[0], world.time().time), slideThen);
  expectNear(app::boundsAt(movers[1], world.time().time), armThen);

  const app::Box swept = app::sweptBounds(movers[0]);
  EXPECT_NEAR(swept.min.x, -3.4f, 1e-3);
  EXPECT_NEAR(swept.max.x, 3.4f, 1e-3);
  world.destroy(slide);
  world.frame(kDt);
  EXPECT_GT(app::boundsAt(movers[0], world.time().time).min.x, 1e30f) << "empty once gone";
}

// What a mover can reach, worked out at one moment (its first frame still to
// come, or long past), holds every place it is then foretold to be and every
// place it goes: a trip, a spin about its object under a stretched parent, both.
TEST(PlayView, AMoversReachHoldsEveryPlaceItGoes) {
  engine::World world;
  engine::SceneObject* course = world.create("Course");
  course->setPosition({1, 0, 30});
  course->setLocalScale({1.5f, 1, 0.6f});
  auto piece = [&](const char* name, engine::Vec3 at, float range, engine::Vec3 spin) {
    engine::SceneObject* o = world.create(name, course);
    o->setLocalPosition(at);
    o->setLocalScale({2, 0.5f, 0.5f});
    o->add<engine::BoxCollider>()->setCenter({0.5f, 0, 0});
    if (range != 0) {
      auto* m = o->add<game::Movement>();
      m->range = range;
      m->speed = 1.3f;
      m->orientation = game::Movement::Orientation::Z;
    }
    if (!(spin == engine::Vec3{})) o->add<game::RotateSceneObject>()->speed = spin;
  };
  piece("Slide", {0, 1, 0}, -5, {});
  piece("Arm", {0, 1, 8}, 0, {0, 70, 0});
  piece("Swing", {2, 1, 16}, 3, {40, 0, 90});
  const auto movers = app::solidMovers(world);
  ASSERT_EQ(movers.size(), 3u);

  for (const int framesFirst : {0, 200}) {
    for (int f = 0; f < framesFirst; ++f) world.frame(kDt);
    const double now = world.time().time;
    for (size_t i = 0; i < movers.size(); ++i) {
      SCOPED_TRACE("mover " + std::to_string(i) + " after " + std::to_string(framesFirst) + " frames");
      const app::Box reach = app::reachOf(movers[i], app::boundsAt(movers[i], now));
      auto inside = [&](const app::Box& b) {
        for (int a = 0; a < 3; ++a)
          if (b.min[a] < reach.min[a] || b.max[a] > reach.max[a]) return false;
        return true;
      };
      for (double t = now; t < now + 12; t += 0.05) EXPECT_TRUE(inside(app::boundsAt(movers[i], t))) << "at " << t;
    }
  }
  // And where the pieces really go, frame by frame.
  std::vector<app::Box> reach;
  for (const auto& m : movers) reach.push_back(app::reachOf(m, app::boundsAt(m, world.time().time)));
  for (int f = 0; f < 600; ++f) {
    world.frame(kDt);
    for (size_t i = 0; i < movers.size(); ++i) {
      const app::Box b = app::boundsAt(movers[i], world.time().time);
      for (int a = 0; a < 3; ++a) {
        EXPECT_GE(b.min[a], reach[i].min[a]) << "mover " << i << " frame " << f;
        EXPECT_LE(b.max[a], reach[i].max[a]) << "mover " << i << " frame " << f;
      }
    }
  }
}

}  // namespace
