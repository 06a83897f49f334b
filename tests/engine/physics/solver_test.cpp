#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/physics/contact_batches.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace physics_test;

namespace {

constexpr float kDt = 0.02f;

// Moves its object along world z by setting the position every physics step, as the runner does.
class Mover : public Component {
  FIZZ_COMPONENT(Mover)
  static void reflect(Reflect<Mover>&) {}
  float speed = 4.5f;
  void onPhysicsStep() override { object().translate({0, 0, speed * world().time().deltaTime}); }
};

// Keeps a ground flag the way the runner does (set on begin and persist,
// cleared on end) and counts the steps that end with it clear.
class GroundFlag : public Component {
  FIZZ_COMPONENT(GroundFlag)
  static void reflect(Reflect<GroundFlag>&) {}
  bool onGround = true;
  int stepsOff = 0;
  void onCollisionBegin(const Collision&) override { onGround = true; }
  void onCollisionPersist(const Collision&) override { onGround = true; }
  void onCollisionEnd(const Collision&) override { onGround = false; }
  void onPhysicsStep() override { stepsOff += onGround ? 0 : 1; }
};

struct SolverTest : ::testing::Test {
  World world;
  PhysicsWorld& physics = world.system<PhysicsWorld>();

  // The runner: a capsule of radius 0.3 and height 1.2 that does not turn, standing at y.
  SceneObject* runner(Vec3 at) {
    SceneObject* o = world.create("runner");
    o->tag = "Player";
    o->setPosition(at);
    auto* shape = o->add<CapsuleCollider>();
    shape->setRadius(0.3f);
    shape->setHeight(1.2f);
    auto* body = o->add<Rigidbody>();
    body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = true;
    return o;
  }
  // A row of unit blocks along z with their tops at y = 0.5.
  void row(int blocks) {
    for (int i = 0; i < blocks; ++i) staticBox(world, {0, 0, static_cast<float>(i)}, {1, 1, 1});
  }
};

TEST_F(SolverTest, CapsuleDisplacedAlongARowOfBoxesStaysOnTopAtConstantHeight) {
  row(30);
  SceneObject* o = runner({0, 1.1f, 0});
  run(world, 10);  // settle
  o->add<Mover>();
  auto* ground = o->add<GroundFlag>();
  const float startY = o->position().y;
  const float startZ = o->position().z;
  float low = startY, high = startY;
  for (int i = 0; i < 120; ++i) {
    run(world, 1);
    low = std::min(low, o->position().y);
    high = std::max(high, o->position().y);
  }
  EXPECT_NEAR(startY, 1.1f, 0.006f);  // resting on the blocks, no deeper than the slop
  EXPECT_LT(high - low, 1e-4f);       // no jitter, no sinking across the seams
  EXPECT_NEAR(o->position().z, startZ + 120 * 4.5f * kDt, 1e-3);
  EXPECT_EQ(o->position().x, 0.0f);
  EXPECT_EQ(ground->stepsOff, 0);  // passing from block to block, the old contact ends before the new begins
  EXPECT_NEAR(o->get<Rigidbody>()->velocity().length(), 0, 1e-3);
}

// Run into a block's face: the runner stops against it at the same height, every step.
TEST_F(SolverTest, CapsuleDisplacedIntoAFaceStaysAgainstIt) {
  row(20);
  staticBox(world, {0, 1.5f, 10}, {1, 2, 1}, "Enemy");  // face at z = 9.5
  SceneObject* o = runner({0, 1.1f, 5});
  run(world, 10);
  o->add<Mover>();
  for (int i = 0; i < 150; ++i) {
    run(world, 1);
    if (i > 60) {
      ASSERT_NEAR(o->position().z, 9.5f - 0.3f, 0.02f) << i;
      ASSERT_NEAR(o->position().y, 1.1f, 0.006f) << i;
    }
  }
  EXPECT_NEAR(o->get<Rigidbody>()->velocity().length(), 0, 1e-3);
}

// Pushed into a wall every step while falling beside it, the runner still falls freely:
// removing overlap is not a push that friction could hold on to.
TEST_F(SolverTest, DisplacementIntoAWallDoesNotHoldTheBodyUp) {
  staticBox(world, {0, 0, 1}, {4, 20, 1});  // face at z = 0.5
  SceneObject* o = runner({0, 5, 0.5f - 0.3f});
  o->add<Mover>();
  run(world, 25);
  const float t = 25 * kDt;
  EXPECT_NEAR(o->get<Rigidbody>()->velocity().y, -9.81f * t, 0.05f);
  EXPECT_NEAR(o->position().z, 0.2f, 0.02f);
}

TEST_F(SolverTest, BoxStackComesToRest) {
  staticBox(world, {0, -0.5f, 0}, {10, 1, 10});
  std::vector<SceneObject*> boxes;
  for (int i = 0; i < 3; ++i) {
    SceneObject* b = world.create("box");
    b->setPosition({0.05f * i, 0.55f + 1.05f * i, 0});  // small gaps and offsets: they drop and settle
    b->add<BoxCollider>();
    b->add<Rigidbody>();
    boxes.push_back(b);
  }
  // Falling platforms: one lands on top of the stack later.
  SceneObject* late = world.create("late");
  late->setPosition({0.2f, 6, 0.1f});
  late->add<BoxCollider>();
  late->add<Rigidbody>();
  boxes.push_back(late);
  run(world, 250);
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    const Rigidbody* rb = boxes[i]->get<Rigidbody>();
    EXPECT_TRUE(rb->isSleeping());
    EXPECT_NEAR(boxes[i]->position().y, 0.5f + i, 0.02f);
    EXPECT_NEAR(boxes[i]->position().x, i == 3 ? 0.2f : 0.05f * i, 0.02f);
    EXPECT_NEAR(boxes[i]->position().z, i == 3 ? 0.1f : 0.0f, 0.02f);
    const Vec3 up = boxes[i]->rotation() * Vec3::up();
    EXPECT_GT(up.y, 0.999f);  // still upright
  }
}

struct FastCase {
  Shape shape;
  float speed;
};

// A body at the game's top speeds (and beyond) against a 0.5-thick wall stops at it.
TEST_F(SolverTest, FastBodiesDoNotPassAThinWall) {
  for (const FastCase& c : {FastCase{Shape::Sphere, 40}, FastCase{Shape::Sphere, 120}, FastCase{Shape::Box, 40},
                            FastCase{Shape::Capsule, 60}}) {
    SCOPED_TRACE(std::string(name(c.shape)) + " at " + std::to_string(c.speed));
    World w;
    w.system<PhysicsWorld>().setGravity({});
    staticBox(w, {0, 0, 10}, {4, 4, 0.5f});  // near face at z = 9.75
    SceneObject* o = w.create("shot");
    addShape(*o, c.shape);
    o->setLocalScale({0.5f, 0.5f, 0.5f});
    auto* rb = o->add<Rigidbody>();
    rb->setVelocity({0, 0, c.speed});
    for (int i = 0; i < 40; ++i) {
      run(w, 1);
      ASSERT_LT(o->position().z, 9.75f) << i;
    }
    EXPECT_NEAR(rb->velocity().z, 0, 0.01);
  }
}

}  // namespace

namespace {

// A contact solved in a group beside one with more points does, in its lane,
// the arithmetic of the other's extra points too, and must still come out
// exactly as solved alone, bit for bit (its body held along x, as frozen axes
// are, so that zeros of either sign pass through the rows).
TEST(ContactBatchesTest, AContactWithFewerPointsComesOutAsSolvedAlone) {
  using namespace engine::physics;
  std::vector<SolverBody> bodies(3);  // 0: the static world
  bodies[1].v = {0.3f, -1, 0};
  bodies[1].invMass = {1, 1, 1};
  bodies[2].v = {-0.0f, -1, 0.2f};
  bodies[2].invMass = {0, 1, 1};
  bodies[1].invInertia = bodies[2].invInertia = Mat3::diagonal({6, 6, 6});
  using lanes::F4;
  const lanes::V4 corners{F4{0.5f, -0.5f, -0.5f, 0.5f}, F4{-0.5f, -0.5f, -0.5f, -0.5f}, F4{0.5f, 0.5f, -0.5f, -0.5f}};
  auto contact = [&](int body, Vec3 normal, int count) {
    SolverContact c;
    c.b = body;
    c.normal = normal;
    c.friction = 0.5f;
    c.count = count;
    c.linB = scale(bodies[body].invMass, normal);
    c.rA = c.rB = corners;
    return c;
  };
  const SolverContact small = contact(2, Vec3{-0.6f, 0.8f, 0}, 1);
  auto solved = [&](std::vector<SolverContact> contacts) {
    std::vector<SolverBody> out = bodies;
    ContactBatches batches;
    batches.build(contacts, out, 1 / 0.02f);
    for (int i = 0; i < 10 && batches.solve(1e-4f); ++i) {}
    batches.store(contacts, out);
    const SolverContact& c = contacts.back();
    const SolverBody& b = out[2];
    return std::vector<float>{b.v.x, b.v.y, b.v.z, b.w.x, b.w.y, b.w.z, c.pressed[0], c.slide[0], c.slide[1], c.twist};
  };
  const std::vector<float> alone = solved({small});
  const std::vector<float> beside = solved({contact(1, Vec3{0, 1, 0}, 4), small});
  EXPECT_GT(alone[6], 0);  // it did push the body
  ASSERT_EQ(alone.size(), beside.size());
  EXPECT_EQ(0, std::memcmp(alone.data(), beside.data(), alone.size() * sizeof(float)))
      << "v.x " << alone[0] << " / " << beside[0] << ", v.y " << alone[1] << " / " << beside[1];
}

}  // namespace

namespace {

// A position pass corrects a contact's points one after another, each seen
// where the corrections before it put the body, so a tilted box pressed into
// the ground by four corners comes out exactly as if each corner were a
// contact of its own (the deepest corner's push turns the box, changing how
// deep the others are).
TEST(PositionPassTest, AContactsPointsAreCorrectedOneAfterAnother) {
  using namespace engine::physics;
  using lanes::F4;
  std::vector<SolverBody> bodies(2);  // 0: the static world
  SolverBody& box = bodies[1];
  box.invMass = {1, 1, 1};
  box.invInertia = Mat3::diagonal({6, 6, 6});
  box.q = Quat::axisAngle({-0.5f, 0, 1}, 4.5f);
  box.rotation = Mat3::rotation(box.q);
  box.com = {0, 0.47f, 0};
  // The corners, the first above the ground and the others into it by different amounts.
  const lanes::V4 corners{F4{0.5f, 0.5f, -0.5f, -0.5f}, F4{-0.5f, -0.5f, -0.5f, -0.5f}, F4{0.5f, -0.5f, 0.5f, -0.5f}};
  const lanes::V4 world = lanes::plus(lanes::times(box.rotation, corners), box.com);
  const lanes::V4 ground{world.x, F4{}, world.z};
  const Vec3 up{0, 1, 0};
  auto from = [](const lanes::V4& v, int first) {  // the lanes from first on, moved to the front
    lanes::V4 out{};
    for (int i = 0; first + i < 4; ++i) {
      out.x[i] = v.x[first + i];
      out.y[i] = v.y[first + i];
      out.z[i] = v.z[first + i];
    }
    return out;
  };
  auto contact = [&](int first, int count) {
    SolverContact c;
    c.b = 1;
    c.normal = up;
    c.count = count;
    c.linB = scale(box.invMass, up);
    c.localA = from(ground, first);
    c.localB = from(corners, first);
    return c;
  };
  for (int i = 1; i < 4; ++i) ASSERT_LT(lanes::lane(world, i).y, -0.01f) << "corner " << i << " is out of the ground";
  ASSERT_GT(lanes::lane(world, 0).y, 0);
  auto corrected = [&](std::vector<SolverContact> contacts) {
    std::vector<SolverBody> out = bodies;
    int passes = 0;
    while (passes < 6 && !solvePositions(out, contacts)) ++passes;
    return std::vector<float>{out[1].com.x, out[1].com.y, out[1].com.z, out[1].q.x,
                              out[1].q.y,   out[1].q.z,   out[1].q.w,   static_cast<float>(passes)};
  };
  const std::vector<float> together = corrected({contact(0, 4)});
  const std::vector<float> apart = corrected({contact(0, 1), contact(1, 1), contact(2, 1), contact(3, 1)});
  EXPECT_GT(together[1], box.com.y);  // it was pushed out
  ASSERT_EQ(together.size(), apart.size());
  EXPECT_EQ(0, std::memcmp(together.data(), apart.data(), together.size() * sizeof(float)))
      << "com.y " << together[1] << " / " << apart[1] << ", q.x " << together[3] << " / " << apart[3];
}

}  // namespace
