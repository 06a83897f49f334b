#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

using namespace physics_test;

namespace {

constexpr float kDt = 0.02f;

struct RigidbodyTest : ::testing::Test {
  World world;
  PhysicsWorld& physics = world.system<PhysicsWorld>();

  Rigidbody* body(Vec3 position, Shape shape = Shape::Box) {
    SceneObject* o = world.create("body");
    o->setPosition(position);
    addShape(*o, shape);
    return o->add<Rigidbody>();
  }
};

// Semi-implicit Euler in closed form: after n steps from rest under g, the
// velocity is n g dt and the drop is g dt^2 n (n + 1) / 2.
TEST_F(RigidbodyTest, FreeFallFollowsTheGravityVectorSetBetweenSteps) {
  Rigidbody* b = body({0, 100, 0});
  const Vec3 g1{0, -9.81f, 0}, g2{3, -4, 1};
  const int n1 = 10, n2 = 15;
  run(world, n1);
  physics.setGravity(g2);
  run(world, n2);
  const double t1 = n1 * kDt, t2 = n2 * kDt;
  for (int axis = 0; axis < 3; ++axis) {
    const double v1 = g1[axis] * t1;
    const double drop = g1[axis] * kDt * kDt * n1 * (n1 + 1) / 2 + v1 * t2 + g2[axis] * kDt * kDt * n2 * (n2 + 1) / 2;
    EXPECT_NEAR(b->velocity()[axis], v1 + g2[axis] * t2, 1e-4) << axis;
    EXPECT_NEAR(b->object().position()[axis], (axis == 1 ? 100 : 0) + drop, 1e-4) << axis;
  }
  EXPECT_EQ(physics.gravity(), g2);
}

TEST_F(RigidbodyTest, ContinuousForceChangesVelocityByForceTimesStepOverMassOnce) {
  Rigidbody* b = body({0, 0, 0});
  b->mass = 2;
  b->useGravity = false;
  b->addForce({10, 0, 0});
  b->addForce({0, 0, -4});  // forces added before one step add up
  run(world, 1);
  EXPECT_FLOAT_EQ(b->velocity().x, 10 * kDt / 2);
  EXPECT_FLOAT_EQ(b->velocity().z, -4 * kDt / 2);
  run(world, 1);  // spent: the next step adds nothing
  EXPECT_FLOAT_EQ(b->velocity().x, 10 * kDt / 2);
  EXPECT_FLOAT_EQ(b->object().position().x, 2 * (10 * kDt / 2) * kDt);

  b->useGravity = true;
  b->setVelocity({});
  b->addForce({0, 50, 0});
  run(world, 1);
  EXPECT_FLOAT_EQ(b->velocity().y, (50 / 2.0f - 9.81f) * kDt);
}

// A box dropped onto a 30-degree slope would slide and tip; frozen axes stay exactly where they were.
TEST_F(RigidbodyTest, FrozenAxesHoldExactlyThroughACollision) {
  SceneObject* slope = staticBox(world, {0, 0, 0}, {10, 1, 10});
  slope->setEulerAngles({0, 0, 30});
  slope->get<Collider>()->friction = 0;
  Rigidbody* b = body({0.3f, 2.5f, 0.2f});
  b->object().setEulerAngles({10, 20, 5});
  b->freezePositionX = true;
  b->freezeRotationX = b->freezeRotationY = b->freezeRotationZ = true;
  const Vec3 start = b->object().position();
  const Quat turn = b->object().rotation();
  bool touched = false;
  for (int i = 0; i < 100; ++i) {
    run(world, 1);
    touched = touched || b->object().position().y < 2.0f;
    ASSERT_EQ(b->object().position().x, start.x) << i;
    ASSERT_EQ(b->object().rotation(), turn) << i;
    ASSERT_EQ(b->velocity().x, 0.0f);
  }
  EXPECT_TRUE(touched);
  // Along z it is free but the slope does not push that way; in y it rests on the slope.
  EXPECT_NEAR(b->object().position().z, start.z, 1e-3);
  EXPECT_NEAR(b->velocity().y, 0, 1e-2);

  // Rotation frozen alone: it slides down the frictionless slope without turning.
  Rigidbody* slider = body({2, 4, 3});
  slider->freezeRotationX = slider->freezeRotationY = slider->freezeRotationZ = true;
  const Quat level = slider->object().rotation();
  run(world, 60);
  EXPECT_LT(slider->object().position().x, 1.0f);
  EXPECT_EQ(slider->object().rotation(), level);
}

// A laid platform rests as a kinematic body, falls when it becomes dynamic with
// gravity, and stays where it fell once kinematic again.
TEST_F(RigidbodyTest, KinematicAndGravityFlagsSwitchAtRunTime) {
  Rigidbody* b = body({0, 10, 0});
  b->isKinematic = true;
  b->useGravity = false;
  run(world, 10);
  EXPECT_EQ(b->object().position().y, 10.0f);
  b->isKinematic = false;
  b->useGravity = true;
  run(world, 5);
  EXPECT_NEAR(b->object().position().y, 10 - 9.81f * kDt * kDt * 15, 1e-4);
  b->isKinematic = true;
  b->useGravity = false;
  const float fell = b->object().position().y;
  run(world, 10);
  EXPECT_EQ(b->object().position().y, fell);
  EXPECT_EQ(b->velocity(), Vec3{});

  // Without gravity a dynamic body keeps its velocity.
  b->isKinematic = false;
  b->setVelocity({1, 0, 0});
  run(world, 5);
  EXPECT_NEAR(b->object().position().x, 5 * kDt, 1e-5);
  EXPECT_EQ(b->object().position().y, fell);
}

// A kinematic body moved by its transform pushes a dynamic one ahead of it.
TEST_F(RigidbodyTest, KinematicBodyMovedByItsTransformPushesDynamicBodies) {
  staticBox(world, {0, -0.5f, 0}, {40, 1, 40});
  Rigidbody* pusher = body({-2, 0.5f, 0});
  pusher->isKinematic = true;
  Rigidbody* crate = body({0, 0.5f, 0});
  run(world, 10);
  for (int i = 0; i < 100; ++i) {
    pusher->object().translate({3 * kDt, 0, 0});
    run(world, 1);
    ASSERT_GE(crate->object().position().x - pusher->object().position().x, 1 - 0.02f) << i;
  }
  EXPECT_NEAR(crate->velocity().x, 3, 0.3);
  EXPECT_NEAR(pusher->velocity().x, 3, 1e-3);
  EXPECT_NEAR(crate->object().position().y, 0.5f, 0.02);
}

// Colliders follow their objects: a static box moved away drops what rested on it, even asleep.
// A static collider moves with whatever moves it: its own transform, the
// container above it, or a new parent; and it takes a new size or centre
// however long it has stood still. What rested on it wakes and follows.
TEST_F(RigidbodyTest, MovingAStaticColliderMovesItsShapeAndWakesWhatRestedOnIt) {
  struct Case {
    const char* name;
    void (*move)(SceneObject& level, SceneObject& shelf);
    float restY;  // the ball's height afterwards
  } cases[] = {
      {"own position",
       [](SceneObject&, SceneObject& shelf) {
         shelf.setPosition({0, -3, 0});
       },
       -2},
      {"own scale",
       [](SceneObject&, SceneObject& shelf) {
         shelf.setLocalScale({1, 0.5f, 1});
       },
       0.75f},
      {"container moved",
       [](SceneObject& level, SceneObject&) {
         level.setPosition({0, -3, 0});
       },
       -2},
      {"container turned a quarter",
       [](SceneObject& level, SceneObject&) {
         level.setEulerAngles({0, 0, 90});
       },
       1.5f},
      {"put under a lower parent",
       [](SceneObject& level, SceneObject& shelf) {
         SceneObject* low = level.world().create("low");
         low->setPosition({0, -3, 0});
         shelf.setParent(low, false);
       },
       -2},
      {"own size",
       [](SceneObject&, SceneObject& shelf) {
         shelf.get<BoxCollider>()->setSize({2, 0.5f, 2});
       },
       0.75f},
      {"own centre",
       [](SceneObject&, SceneObject& shelf) {
         shelf.get<BoxCollider>()->setCenter({0, -3, 0});
       },
       -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject* level = w.create("level");
    SceneObject* shelf = staticBox(w, {0, 0, 0}, {2, 1, 2});
    shelf->setParent(level);
    SceneObject* ball = w.create("ball");
    ball->setPosition({0, 1.2f, 0});
    addShape(*ball, Shape::Sphere);
    auto* body = ball->add<Rigidbody>();
    run(w, 60);
    ASSERT_TRUE(body->isSleeping());
    EXPECT_NEAR(ball->position().y, 1.0f, 0.01);
    c.move(*level, *shelf);
    run(w, 60);
    EXPECT_NEAR(ball->position().y, c.restY, 0.02);
  }
}

// A bar falling flat onto a small frictionless bump under one end: the contact
// stops that end, so the impulse is v / (1/m + r^2/I) and the bar turns by
// impulse * r / I. Checks the inertia of boxes and capsules.
TEST_F(RigidbodyTest, OffCentreImpactTurnsBodiesByTheirInertia) {
  const float v = 2, mass = 1.5f;
  struct Case {
    const char* name;
    float inertia;  // about z through the centre
    float r;        // the bump's offset along the bar, under its flat part
  };
  // Box 2 x 0.5 x 0.5; capsule of radius 0.25, 2 long along x (a 1.5 cylinder and two caps).
  const float cr = 0.25f, len = 1.5f;
  const float cyl = kPi * cr * cr * len, caps = 4.0f / 3.0f * kPi * cr * cr * cr;
  const float capsuleI =
      mass / (cyl + caps) *
      (cyl * (len * len / 12 + cr * cr / 4) + caps * (0.4f * cr * cr + len * len / 4 + 0.375f * len * cr));
  for (const Case& c : {Case{"box", mass / 12 * (4 + 0.25f), 0.8f}, Case{"capsule", capsuleI, 0.6f}}) {
    SCOPED_TRACE(c.name);
    const float r = c.r;
    World w;
    w.system<PhysicsWorld>().setGravity({});
    SceneObject* bump = w.create("bump");
    bump->setPosition({r, 0, 0});
    bump->add<SphereCollider>()->setRadius(0.1f);
    bump->get<Collider>()->friction = 0;
    SceneObject* bar = w.create("bar");
    bar->setPosition({0, 0.1f + 0.25f, 0});  // touching the bump
    Collider* shape;
    if (std::string(c.name) == "box") {
      auto* box = bar->add<BoxCollider>();
      box->setSize({2, 0.5f, 0.5f});
      shape = box;
    } else {
      auto* capsule = bar->add<CapsuleCollider>();
      capsule->setRadius(cr);
      capsule->setHeight(2);
      capsule->setDirection(CapsuleCollider::Direction::X);
      shape = capsule;
    }
    shape->friction = 0;
    auto* body = bar->add<Rigidbody>();
    body->mass = mass;
    body->setVelocity({0, -v, 0});
    run(w, 1);
    const float impulse = v / (1 / mass + r * r / c.inertia);
    EXPECT_NEAR(body->velocity().y, -v + impulse / mass, 1e-3);
    EXPECT_NEAR(body->angularVelocity().z, impulse * r / c.inertia, 1e-3);
    EXPECT_NEAR(body->velocity().x, 0, 1e-4);
  }
}

// Same input, same output: two worlds built alike end bit for bit alike.
TEST_F(RigidbodyTest, SameInputGivesTheSameResult) {
  auto simulate = [](World& w) {
    staticBox(w, {0, -0.5f, 0}, {20, 1, 20});
    std::vector<SceneObject*> moving;
    for (int i = 0; i < 8; ++i) {
      SceneObject* o = w.create("b");
      o->setPosition({0.3f * (i % 3), 0.6f + 1.1f * i, 0.2f * (i % 2)});
      o->setEulerAngles({5.0f * i, 17.0f * i, 0});
      addShape(*o, i % 3 == 0 ? Shape::Box : (i % 3 == 1 ? Shape::Sphere : Shape::Capsule));
      o->add<Rigidbody>()->setVelocity({0.5f, 0, -0.25f * i});
      moving.push_back(o);
    }
    run(w, 200);
    std::vector<float> out;
    for (SceneObject* o : moving) {
      const Vec3 p = o->position();
      const Quat q = o->rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  World other;
  const std::vector<float> a = simulate(world), b = simulate(other);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

}  // namespace
