// Median cost of one physics step in four scenes, in our physics and in Bullet,
// and the ratio ours / Bullet, in CPU time of this thread, so that a busy
// machine takes nothing off either side. Bullet is here only to compare against.
// Then the cost of taking the ten-lane course out of our world at once.
//   course:     300 static boxes and 60 triggers under a level container, one
//               dynamic capsule displaced along it every step (as the runner is);
//   course3000: ten such lanes, 3,000 static boxes and 600 triggers, with 20
//               capsules displaced along them;
//   pile:       50 boxes falling onto a floor and onto each other, then settling;
//   pile500:    the same with 500 boxes.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kRunSpeed = 4.5f;
constexpr int kCourseSteps = 2000;  // 40 s of running: 180 units of the 600-unit course
constexpr int kPileSteps = 150;     // 3 s: falling, landing, settling

// ---- The scenes, described once for both engines -----------------------------

struct BoxSpec {
  engine::Vec3 position, size;
  engine::Vec3 euler;  // degrees
  bool trigger = false;
};

// Lanes of floor blocks side by side, every fifth block wider, with a trigger every ten units.
constexpr float kLaneWidth = 6;
std::vector<BoxSpec> courseBoxes(int lanes) {
  std::vector<BoxSpec> out;
  for (int lane = 0; lane < lanes; ++lane) {
    const float x = kLaneWidth * lane;
    for (int i = 0; i < 300; ++i) out.push_back({{x, 0, 2.0f * i}, {i % 5 == 4 ? 5.0f : 3.0f, 1, 2}, {}});
    for (int i = 0; i < 60; ++i) out.push_back({{x, 1.0f, 10.0f * i + 5}, {1, 1, 1}, {}, true});
  }
  return out;
}
// Capsules of radius 0.3 and height 1.2 standing on the floor: one per lane, a
// second one on each lane halfway along when there are more runners than lanes.
std::vector<engine::Vec3> runnerStarts(int lanes, int runners) {
  std::vector<engine::Vec3> out;
  for (int i = 0; i < runners; ++i) out.push_back({kLaneWidth * (i % lanes), 0.5f + 0.6f, 300.0f * (i / lanes)});
  return out;
}

// Layers of side x side boxes, a little apart and turned, over a floor.
std::vector<BoxSpec> pileBoxes(int count, int side) {
  std::vector<BoxSpec> out;
  const int perLayer = side * side;
  const float half = 0.65f * (side - 1);
  for (int i = 0; i < count; ++i) {
    const int layer = i / perLayer, row = (i / side) % side, col = i % side;
    out.push_back({{1.3f * col - half + 0.2f * layer, 1.0f + 1.6f * layer + 0.1f * row, 1.3f * row - half},
                   {1, 1, 1},
                   {7.0f * (i % 3), 13.0f * (i % 7), 5.0f * (i % 4)}});
  }
  return out;
}
const BoxSpec kFloor{{0, -0.5f, 0}, {30, 1, 30}, {}};

struct Medians {
  double ours = 0, bullet = 0;
  uint32_t checksum = 0;  // of our scene's state at the end, where it has one
};
std::map<std::string, Medians> results;

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

double cpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec * 1e-3;
}

template <class Step>
double timed(Step step) {
  const double start = cpuMicroseconds();
  step();
  return cpuMicroseconds() - start;
}

// Steps both engines by turns, so that a busy machine slows both alike.
template <class Ours, class Theirs>
void compare(benchmark::State& state, const std::string& scene, Ours ours, Theirs bullet) {
  std::vector<double> a, b;
  for (auto _ : state) {
    a.push_back(timed(ours));
    b.push_back(timed(bullet));
  }
  Medians& m = results[scene];
  m.ours = median(a);
  m.bullet = median(b);
  state.counters["ours_us"] = m.ours;
  state.counters["bullet_us"] = m.bullet;
  state.counters["ratio"] = m.ours / m.bullet;
}

// ---- Ours ---------------------------------------------------------------------------

engine::SceneObject* ourBox(engine::World& w, const BoxSpec& b, engine::SceneObject* parent) {
  engine::SceneObject* o = w.create("box", parent);
  o->setPosition(b.position);
  o->setEulerAngles(b.euler);
  auto* c = o->add<engine::BoxCollider>();
  c->setSize(b.size);
  c->setTrigger(b.trigger);
  return o;
}

struct OurCourse {
  engine::World w;
  engine::PhysicsWorld& physics = w.system<engine::PhysicsWorld>();
  engine::SceneObject* level = w.create("level");
  std::vector<engine::SceneObject*> runners;
  OurCourse(int lanes, int count) {
    for (const BoxSpec& b : courseBoxes(lanes)) ourBox(w, b, level);
    for (engine::Vec3 start : runnerStarts(lanes, count)) {
      engine::SceneObject* runner = w.create("runner");
      runner->setPosition(start);
      auto* capsule = runner->add<engine::CapsuleCollider>();
      capsule->setRadius(0.3f);
      capsule->setHeight(1.2f);
      auto* body = runner->add<engine::Rigidbody>();
      body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = true;
      runners.push_back(runner);
    }
    physics.physicsStep(kDt);
  }
  void step() {
    for (engine::SceneObject* runner : runners) runner->translate({0, 0, kRunSpeed * kDt});
    physics.physicsStep(kDt);
  }
};

struct OurPile {
  engine::World w;
  engine::PhysicsWorld& physics = w.system<engine::PhysicsWorld>();
  OurPile(int count, int side) {
    ourBox(w, kFloor, nullptr);
    for (const BoxSpec& b : pileBoxes(count, side)) ourBox(w, b, nullptr)->add<engine::Rigidbody>();
  }
  void step() { physics.physicsStep(kDt); }
  // Of every box's placement bit for bit, to see that a change to the physics left its results alone.
  uint32_t checksum() const {
    uint32_t h = 2166136261u;  // FNV-1a over the floats' bits
    for (const auto& o : w.roots()) {
      const engine::Vec3 p = o->position();
      const engine::Quat q = o->rotation();
      for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 16777619u;
      }
    }
    return h;
  }
};

// ---- Bullet -------------------------------------------------------------------------

struct BulletWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  int touching = 0;  // what a game would read back to raise its contact events

  BulletWorld() { world.setGravity({0, -9.81f, 0}); }
  ~BulletWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  btRigidBody* add(btCollisionShape* shape, const btTransform& t, float mass, int flags = 0) {
    shapes.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(mass, nullptr, shape, inertia));
    btRigidBody* b = bodies.back().get();
    b->setWorldTransform(t);
    b->setFriction(0.6f);
    b->setCollisionFlags(b->getCollisionFlags() | flags);
    world.addRigidBody(b);
    return b;
  }
  btRigidBody* add(const BoxSpec& s, float mass) {
    btQuaternion q;
    q.setEulerZYX(s.euler.z * engine::kDeg2Rad, s.euler.y * engine::kDeg2Rad, s.euler.x * engine::kDeg2Rad);
    const btTransform t(q, {s.position.x, s.position.y, s.position.z});
    return add(new btBoxShape({s.size.x / 2, s.size.y / 2, s.size.z / 2}), t, mass,
               s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
  }
  void step() {
    world.stepSimulation(kDt, 0);
    touching = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
      if (dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++touching;
  }
};

struct BulletCourse : BulletWorld {
  std::vector<btRigidBody*> runners;
  BulletCourse(int lanes, int count) {
    for (const BoxSpec& s : courseBoxes(lanes)) add(s, 0);
    for (engine::Vec3 start : runnerStarts(lanes, count)) {
      btRigidBody* runner =
          add(new btCapsuleShape(0.3f, 0.6f), btTransform(btQuaternion::getIdentity(), {start.x, start.y, start.z}), 1);
      runner->setAngularFactor(0);
      runner->setActivationState(DISABLE_DEACTIVATION);
      runners.push_back(runner);
    }
    BulletWorld::step();
  }
  void step() {
    for (btRigidBody* runner : runners) {
      btTransform t = runner->getWorldTransform();
      t.setOrigin(t.getOrigin() + btVector3(0, 0, kRunSpeed * kDt));
      runner->setWorldTransform(t);
    }
    BulletWorld::step();
  }
};

struct BulletPile : BulletWorld {
  BulletPile(int count, int side) {
    add(kFloor, 0);
    for (const BoxSpec& s : pileBoxes(count, side)) add(s, 1);
  }
};

// Every runner must still be on the course, or the figures mean nothing.
void runCourse(benchmark::State& state, const std::string& scene, int lanes, int count) {
  OurCourse ours(lanes, count);
  BulletCourse bullet(lanes, count);
  compare(
      state, scene, [&] { ours.step(); }, [&] { bullet.step(); });
  float ourLowest = 1e9f, bulletLowest = 1e9f;
  for (engine::SceneObject* r : ours.runners) ourLowest = std::min(ourLowest, r->position().y);
  for (btRigidBody* r : bullet.runners)
    bulletLowest = std::min(bulletLowest, float(r->getWorldTransform().getOrigin().y()));
  state.counters["ours_lowest_runner_y"] = ourLowest;
  state.counters["bullet_lowest_runner_y"] = bulletLowest;
}

void Course(benchmark::State& state) { runCourse(state, "course", 1, 1); }
void Course3000(benchmark::State& state) { runCourse(state, "course3000", 10, 20); }

// Every piece of the ten-lane course leaves the world in one frame, as when a level ends.
double teardownMicroseconds = 0;
void Teardown(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    OurCourse course(10, 20);
    state.ResumeTiming();
    teardownMicroseconds += timed([&] {
      course.w.destroy(course.level);
      course.w.frame(0);
      course.physics.physicsStep(kDt);
    });
  }
  teardownMicroseconds /= static_cast<double>(state.iterations());
}

void runPile(benchmark::State& state, const std::string& scene, int count, int side) {
  OurPile ours(count, side);
  BulletPile bullet(count, side);
  compare(
      state, scene, [&] { ours.step(); }, [&] { bullet.step(); });
  results[scene].checksum = ours.checksum();
}
void Pile(benchmark::State& state) { runPile(state, "pile", 50, 5); }
void Pile500(benchmark::State& state) { runPile(state, "pile500", 500, 10); }

BENCHMARK(Course)->Iterations(kCourseSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(Course3000)->Iterations(kCourseSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(Pile)->Iterations(kPileSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(Pile500)->Iterations(kPileSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(Teardown)->Iterations(5)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // As the game does: the world then knows which kinds have contact callbacks.
  engine::registerPhysicsComponents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nmedian microseconds per physics step\n%-11s %10s %10s %8s %10s\n", "scene", "ours", "bullet", "ratio",
              "checksum");
  for (const auto& [scene, m] : results) {
    std::printf("%-11s %10.2f %10.2f %8.2f", scene.c_str(), m.ours, m.bullet, m.ours / m.bullet);
    if (m.checksum != 0) std::printf(" %10.8x", m.checksum);
    std::printf("\n");
  }
  if (teardownMicroseconds > 0)
    std::printf("\nmicroseconds to take the ten-lane course out of our world: %.0f\n", teardownMicroseconds);
  return 0;
}
