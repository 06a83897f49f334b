#include <gtest/gtest.h>

#include "engine/core/reflect.h"
#include "engine/physics/register.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace physics_test;

namespace {

struct ContactsTest : ::testing::Test {
  World world;
  PhysicsWorld& physics = world.system<PhysicsWorld>();
  void SetUp() override { physics.setGravity({}); }
};

struct PairCase {
  Shape moving, still;
};

std::string caseName(const PairCase& c) { return std::string(name(c.moving)) + " onto " + name(c.still); }

const PairCase kPairs[] = {
    {Shape::Box, Shape::Box},     {Shape::Box, Shape::Sphere},     {Shape::Box, Shape::Capsule},
    {Shape::Sphere, Shape::Box},  {Shape::Sphere, Shape::Sphere},  {Shape::Sphere, Shape::Capsule},
    {Shape::Capsule, Shape::Box}, {Shape::Capsule, Shape::Sphere}, {Shape::Capsule, Shape::Capsule},
};

// A body comes down onto a static shape, rests on it, then leaves it: both
// objects hear begin once, persist on every step in between, then end once.
TEST_F(ContactsTest, BeginPersistEndForEveryShapePair) {
  for (const PairCase& c : kPairs) {
    SCOPED_TRACE(caseName(c));
    World w;
    w.system<PhysicsWorld>().setGravity({});
    SceneObject* ground = w.create("ground");
    ground->tag = "Ground";
    addShape(*ground, c.still);
    ContactLog* groundLog = ground->add<ContactLog>();
    SceneObject* runner = w.create("runner");
    runner->tag = "Player";
    runner->setPosition({0, 3, 0});
    addShape(*runner, c.moving);
    auto* body = runner->add<Rigidbody>();
    body->setVelocity({0, -2, 0});
    ContactLog* log = runner->add<ContactLog>();
    run(w, 60);
    const float restY = runner->position().y;
    EXPECT_NEAR(body->velocity().y, 0, 1e-3);
    body->setVelocity({0, 2, 0});
    run(w, 20);
    EXPECT_GT(runner->position().y, restY + 0.5f);
    EXPECT_EQ(log->summary(false), "begin:Ground persist:Ground* end:Ground");
    EXPECT_EQ(groundLog->summary(false), "begin:Player persist:Player* end:Player");
    EXPECT_EQ(log->events.size(), groundLog->events.size());
    EXPECT_EQ(log->last.other, ground);
    EXPECT_NEAR(log->last.normal.y, 1, 1e-3);  // from the other object towards this one
    EXPECT_NEAR(groundLog->last.normal.y, -1, 1e-3);
  }
}

// The same pairs through a trigger: entered once on both sides, no collision, no slowing down.
TEST_F(ContactsTest, TriggerEnteredOnceForEveryShapePair) {
  for (const PairCase& c : kPairs) {
    SCOPED_TRACE(caseName(c));
    World w;
    w.system<PhysicsWorld>().setGravity({});
    SceneObject* zone = w.create("zone");
    zone->tag = "soda";
    addShape(*zone, c.still)->setTrigger(true);
    ContactLog* zoneLog = zone->add<ContactLog>();
    SceneObject* runner = w.create("runner");
    runner->tag = "Player";
    runner->setPosition({0, 3, 0});
    addShape(*runner, c.moving);
    runner->add<Rigidbody>()->setVelocity({0, -2, 0});
    ContactLog* log = runner->add<ContactLog>();
    run(w, 150);
    EXPECT_NEAR(runner->position().y, 3 - 2 * 150 * 0.02f, 1e-3);
    EXPECT_EQ(log->summary(), "trigger:soda");
    EXPECT_EQ(zoneLog->summary(), "trigger:Player");
  }
}

TEST_F(ContactsTest, SwitchingAColliderOffEndsTheContactAndOnBeginsItAgain) {
  physics.setGravity({0, -9.81f, 0});
  SceneObject* ground = staticBox(world, {0, -0.5f, 0}, {4, 1, 4});
  SceneObject* crate = world.create("crate");
  crate->setPosition({0, 0.5f, 0});
  crate->add<BoxCollider>();
  crate->add<Rigidbody>();
  ContactLog* log = crate->add<ContactLog>();
  run(world, 40);  // long enough to fall asleep: ending must wake it
  ASSERT_TRUE(crate->get<Rigidbody>()->isSleeping());
  ground->get<BoxCollider>()->setEnabled(false);
  run(world, 5);
  EXPECT_EQ(log->summary(false), "begin:Ground persist:Ground* end:Ground");
  EXPECT_LT(crate->position().y, 0.45f);
  log->events.clear();
  ground->get<BoxCollider>()->setEnabled(true);  // overlapping now: pushed out, touching again
  run(world, 2);
  EXPECT_EQ(log->summary(), "begin:Ground persist:Ground");
  log->events.clear();
  ground->setActive(false);  // an inactive object's collider is off too
  run(world, 1);
  EXPECT_EQ(log->summary(), "end:Ground");
}

// Both sides of a contact switched off at once: each hears one end. A collider
// turned into a trigger while another leaves in the same frame ends its own
// contact, found where it sits once the lists have closed up.
TEST_F(ContactsTest, ContactsEndOnceWhenBothSidesGoOrOneChangesKind) {
  physics.setGravity({0, -9.81f, 0});
  SceneObject* pebble = staticBox(world, {20, 0, 0}, {1, 1, 1}, "Pebble");  // registered first, touches nothing
  SceneObject* ground = staticBox(world, {0, -0.5f, 0}, {4, 1, 4});
  ContactLog* groundLog = ground->add<ContactLog>();
  SceneObject* crate = world.create("crate");
  crate->tag = "Crate";
  crate->setPosition({0, 0.5f, 0});
  crate->add<BoxCollider>();
  crate->add<Rigidbody>();
  ContactLog* log = crate->add<ContactLog>();
  run(world, 5);
  ground->get<BoxCollider>()->setEnabled(false);
  crate->get<BoxCollider>()->setEnabled(false);
  run(world, 1);
  EXPECT_EQ(log->summary(false), "begin:Ground persist:Ground* end:Ground");
  EXPECT_EQ(groundLog->summary(false), "begin:Crate persist:Crate* end:Crate");
  ground->get<BoxCollider>()->setEnabled(true);
  crate->get<BoxCollider>()->setEnabled(true);
  run(world, 3);
  log->events.clear();
  pebble->get<BoxCollider>()->setEnabled(false);
  ground->get<BoxCollider>()->setTrigger(true);
  run(world, 1);
  EXPECT_EQ(log->summary(), "end:Ground trigger:Ground");
}

// A collider under the body's object: its object and the body's object both hear of it.
TEST_F(ContactsTest, ChildColliderMovesWithItsBodyAndTellsBothObjects) {
  physics.setGravity({0, -9.81f, 0});
  staticBox(world, {0, -0.5f, 0}, {10, 1, 10});
  SceneObject* root = world.create("root");
  root->setPosition({1, 3, 0});
  root->add<Rigidbody>()->freezeRotationZ = true;
  ContactLog* rootLog = root->add<ContactLog>();
  SceneObject* foot = world.create("foot", root);
  foot->setLocalPosition({0, -1, 0});
  foot->add<SphereCollider>()->setRadius(0.25f);
  ContactLog* footLog = foot->add<ContactLog>();
  run(world, 60);
  EXPECT_NEAR(root->position().y, 1.25f, 0.01);  // the foot's sphere rests on the ground
  EXPECT_NEAR(foot->position().y, 0.25f, 0.01);
  EXPECT_EQ(footLog->events.front(), "begin:Ground");
  EXPECT_EQ(rootLog->events, footLog->events);
}

// Kinds the registry knows are told of contacts only if they have contact
// callbacks of their own; one with a single callback still hears it, added
// late, on a body's object above the collider, or on a trigger's object.
class EndsOnly : public Component {
  FIZZ_COMPONENT(EndsOnly)
  static void reflect(Reflect<EndsOnly>&) {}
  int ends = 0;
  void onCollisionEnd(const Collision&) override { ++ends; }
};
class TriggersOnly : public Component {
  FIZZ_COMPONENT(TriggersOnly)
  static void reflect(Reflect<TriggersOnly>&) {}
  int entered = 0;
  void onTriggerEntered(const Collision&) override { ++entered; }
};

TEST_F(ContactsTest, RegisteredKindsHearTheCallbacksTheyHave) {
  registerPhysicsComponents();
  Registry::instance().add<EndsOnly>();
  Registry::instance().add<TriggersOnly>();
  physics.setGravity({0, -9.81f, 0});
  SceneObject* ground = staticBox(world, {0, -0.5f, 0}, {10, 1, 10});
  SceneObject* zone = staticBox(world, {0, 1, 0}, {2, 2, 2}, "Zone");
  zone->get<BoxCollider>()->setTrigger(true);
  auto* zoneHears = zone->add<TriggersOnly>();
  SceneObject* root = world.create("root");
  root->setPosition({0, 1.5f, 0});
  root->add<Rigidbody>();
  SceneObject* foot = world.create("foot", root);
  foot->add<SphereCollider>()->setRadius(0.25f);
  run(world, 60);
  EXPECT_EQ(zoneHears->entered, 1);
  auto* rootHears = root->add<EndsOnly>();  // after the landing: its persists were never queued
  run(world, 2);
  ground->setActive(false);
  run(world, 1);
  EXPECT_EQ(rootHears->ends, 1);
}

// Adds an upward force from inside the begin callback, as a bounce pad does,
// and notes the velocity the body had when it heard of the contact.
class Thrower : public Component {
  FIZZ_COMPONENT(Thrower)
  static void reflect(Reflect<Thrower>&) {}
  float push = 0;
  int begins = 0;
  Vec3 atBegin;
  void onCollisionBegin(const Collision&) override {
    Rigidbody* body = object().get<Rigidbody>();
    atBegin = body->velocity();
    body->addForce({0, push, 0});
    ++begins;
  }
};

// When begin is heard the impact is over: no approach speed is left along the
// normal, so a force added in the callback changes the velocity in full over
// the next step, whatever the height of the fall and the shape.
TEST_F(ContactsTest, BeginComesAfterTheImpactSoACallbackForceActsInFull) {
  const float heights[] = {0.05f, 0.5f, 1.3f, 2.0f, 4.7f, 8.0f, 20.0f};
  const float g = -30.0f, push = 1500.0f, mass = 2.0f, dt = 0.02f;
  for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Capsule}) {
    for (float height : heights) {
      SCOPED_TRACE(std::string(name(shape)) + " from " + std::to_string(height));
      World w;
      w.system<PhysicsWorld>().setGravity({0, g, 0});
      staticBox(w, {0, -0.5f, 0}, {6, 1, 6});
      SceneObject* o = w.create("bottle");
      addShape(*o, shape);
      const float bottom = shape == Shape::Capsule ? 1.0f : 0.5f;
      o->setPosition({0, bottom + height, 0});
      auto* body = o->add<Rigidbody>();
      body->mass = mass;
      body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = true;
      auto* thrower = o->add<Thrower>();
      thrower->push = push;
      for (int i = 0; i < 400 && thrower->begins == 0; ++i) w.frame(dt);
      ASSERT_EQ(thrower->begins, 1);
      EXPECT_NEAR(thrower->atBegin.y, 0, 1e-3);
      w.frame(dt);
      EXPECT_NEAR(body->velocity().y, push * dt / mass + g * dt, 1e-3);
    }
  }
}

// Callbacks that destroy things mid-delivery: the rest of the step's events skip what is gone.
class Wrecker : public Component {
  FIZZ_COMPONENT(Wrecker)
  static void reflect(Reflect<Wrecker>&) {}
  enum class Mode { DestroyOther, DeactivateSelf, UnloadScene } mode = Mode::DestroyOther;
  int calls = 0;
  void onCollisionBegin(const Collision& c) override {
    ++calls;
    switch (mode) {
      case Mode::DestroyOther: world().destroy(c.other); break;
      case Mode::DeactivateSelf: object().setActive(false); break;
      case Mode::UnloadScene: world().unloadScene(); break;
    }
  }
};

TEST_F(ContactsTest, DestroyingObjectsDuringDeliveryIsSafe) {
  for (Wrecker::Mode mode : {Wrecker::Mode::DestroyOther, Wrecker::Mode::DeactivateSelf, Wrecker::Mode::UnloadScene}) {
    World w;
    w.system<PhysicsWorld>();
    // Two bodies land on one floor in the same step; the first callback pulls things away.
    SceneObject* floor = staticBox(w, {0, -0.5f, 0}, {10, 1, 10});
    ContactLog* floorLog = floor->add<ContactLog>();
    std::vector<Wrecker*> wreckers;
    for (float x : {-2.0f, 2.0f}) {
      SceneObject* o = w.create("falling");
      o->setPosition({x, 0.6f, 0});
      o->add<BoxCollider>();
      o->add<Rigidbody>();
      wreckers.push_back(o->add<Wrecker>());
      wreckers.back()->mode = mode;
      o->add<ContactLog>();
    }
    run(w, 20);
    if (mode == Wrecker::Mode::DestroyOther) {
      // Each lander destroys the floor at the end of the frame; the floor heard both begins first.
      EXPECT_EQ(wreckers[0]->calls, 1);
      EXPECT_EQ(wreckers[1]->calls, 1);
      EXPECT_EQ(w.find("static"), nullptr);
    } else if (mode == Wrecker::Mode::DeactivateSelf) {
      EXPECT_EQ(wreckers[0]->calls, 1);
      EXPECT_EQ(wreckers[1]->calls, 1);
      EXPECT_EQ(floorLog->summary(), "begin:Untagged*2 end:Untagged*2");
    } else {
      EXPECT_EQ(w.objectCount(), 0u);
    }
  }
}

// Pieces taken out of the middle of a course, bodies with them, and new ones put
// in before the next step: what is left and what is new pairs as before, and a
// box lying across two pieces hears them in the order they joined the world.
TEST_F(ContactsTest, RemovalLeavesTheRestPairedInOrder) {
  physics.setGravity({0, -9.81f, 0});
  std::vector<SceneObject*> pads, boxes;
  for (int i = 0; i < 8; ++i) {
    pads.push_back(staticBox(world, {2.0f * i, -0.5f, 0}, {1.9f, 1, 3}, "pad" + std::to_string(i)));
    SceneObject* box = world.create("box");
    box->setPosition({2.0f * i, 1, 0});
    box->add<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    box->add<Rigidbody>();
    box->add<ContactLog>();
    boxes.push_back(box);
  }
  run(world, 5);
  for (int i : {1, 2, 5}) {
    world.destroy(pads[i]);
    world.destroy(boxes[i]);
  }
  world.frame(0);  // gone at the end of the frame, before the next step
  SceneObject* late = staticBox(world, {2.0f * 2, -0.5f, 0}, {1.9f, 1, 1}, "late");
  // Across pads 3 and 4, whose ids are lower than the late pad's and each other's in that order.
  SceneObject* bridge = world.create("bridge");
  bridge->setPosition({7, 1, 1});
  bridge->add<BoxCollider>()->setSize({1.5f, 0.5f, 0.5f});
  bridge->add<Rigidbody>();
  ContactLog* bridgeLog = bridge->add<ContactLog>();
  SceneObject* dropped = world.create("dropped");
  dropped->setPosition({2.0f * 2, 1, 0});
  dropped->add<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
  dropped->add<Rigidbody>();
  ContactLog* droppedLog = dropped->add<ContactLog>();
  run(world, 60);
  for (int i : {0, 3, 4, 6, 7}) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(boxes[i]->position().y, 0.25f, 0.02f);
    EXPECT_EQ(boxes[i]->get<ContactLog>()->summary(false),
              "begin:pad" + std::to_string(i) + " persist:pad" + std::to_string(i) + "*");
  }
  EXPECT_NEAR(dropped->position().y, 0.25f, 0.02f);
  EXPECT_EQ(droppedLog->summary(false), "begin:late persist:late*");
  EXPECT_NEAR(bridge->position().y, 0.25f, 0.02f);
  ASSERT_GE(bridgeLog->events.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(bridgeLog->events.begin(), bridgeLog->events.begin() + 4),
            (std::vector<std::string>{"begin:pad3", "begin:pad4", "persist:pad3", "persist:pad4"}));
  // Taken out after the lists closed up: only what was taken goes.
  world.destroy(pads[6]);
  world.destroy(late);
  run(world, 30);
  EXPECT_LT(boxes[6]->position().y, -1);
  EXPECT_LT(dropped->position().y, -1);
  for (int i : {0, 3, 4, 7}) EXPECT_NEAR(boxes[i]->position().y, 0.25f, 0.02f) << i;
}

}  // namespace

// A slab laid on hundreds of tiles begins touching them all in one step, and
// hears the begins in pair order: here, the order the tiles were made in. Past
// 2,048 colliders the pairs' keys differ in more bits than the sort takes at once.
TEST_F(ContactsTest, HundredsOfPairsBeginInPairOrder) {
  for (int tiles : {300, 2100}) {
    SCOPED_TRACE(tiles);
    World w;
    w.system<PhysicsWorld>().setGravity({});
    std::vector<std::string> expected;
    for (int i = 0; i < tiles; ++i) {
      const std::string tag = "tile" + std::to_string(1000 + i);
      staticBox(w, {float(i % 20), 0, float(i / 20)}, {0.9f, 1, 0.9f}, tag);
      expected.push_back("begin:" + tag);
    }
    const int rows = (tiles + 19) / 20;
    SceneObject* slab = w.create("slab");
    slab->setPosition({9.5f, 1, 0.5f * float(rows - 1)});
    slab->add<BoxCollider>()->setSize({20, 1, float(rows)});
    slab->add<Rigidbody>();
    ContactLog* log = slab->add<ContactLog>();
    run(w, 1);
    EXPECT_EQ(log->events, expected);
  }
}
