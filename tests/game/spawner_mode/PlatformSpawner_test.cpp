/*
 * Checks the building side of the mode: a spawner that lays platforms while its button is held, a
 * pickup that adds to the stock, and a platform that drops once it is passed or too old. Keys in
 * the saved settings tie them together: SpawnOn permits building, Direction says which way a row
 * runs, PlatformsNumber holds the stock, and PlayerX and PlayerZ tell where the runner is. The
 * tests count physics steps to pin down the timing.
 */
#include "game/spawner_mode/PlatformSpawner.h"

#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/spawner_mode/AddPlatforms.h"
#include "game/spawner_mode/Platform.h"
#include "tests/game/spawner_mode/mode_fixture.h"

namespace {

using engine::Vec3;
using game::spawner::AddPlatforms;
using game::spawner::Platform;
using game::spawner::PlatformSpawner;

// A spawner with both templates, 50 markers and a sound, building allowed.
struct SpawnerTest : mode_test::ModeTest {
  PlatformSpawner* spawner = nullptr;

  // Makes a template for the spawner to clone. Its body is kinematic and without gravity, so a
  // laid platform hangs in the air until its own script lets it drop.
  engine::SceneObject* platformTemplate(const char* name, float yaw) {
    engine::SceneObject* t = world.createTemplate(name);
    t->setEulerAngles({0, yaw, 0});
    auto* p = t->add<Platform>();
    p->rb = t->add<engine::Rigidbody>();
    p->rb->isKinematic = true;
    p->rb->useGravity = false;
    p->platform = p;
    return t;
  }
  // Also sets the fixture's spawner, which laid and markersShown read. A test that calls this once
  // per case destroys the former spawner first, or two would answer the same keys.
  PlatformSpawner* spawnerAt(Vec3 at, int stock) {
    engine::SceneObject* t0 = platformTemplate("P0", 0);
    engine::SceneObject* t1 = platformTemplate("P1", -90);
    return spawner = make<PlatformSpawner>(
               "Spawner",
               [&](PlatformSpawner& s) {
                 s.platformsNumber = stock;
                 s.platform_0.object = t0;
                 s.platform_1.object = t1;
                 // Entry 0 stays empty so that marker i goes with a stock of i. Loops over the
                 // markers therefore start at 1.
                 s.platforms.emplace_back(nullptr);
                 for (int i = 1; i <= 50; ++i) s.platforms.emplace_back(world.create("M" + std::to_string(i)));
                 s.sound = s.object().add<engine::SoundSource>();
                 s.sound->clip = world.assets().add<engine::SoundClip>("Lay");
               },
               at);
  }
  void SetUp() override {
    ModeTest::SetUp();
    prefs.setInt("SpawnOn", 1);
  }
  std::vector<Vec3> laid() const {
    std::vector<Vec3> at;
    for (const auto& p : spawner->spawnedPlatforms) at.push_back(p->object().position());
    return at;
  }
  int markersShown() const {
    int n = 0;
    for (size_t i = 1; i < spawner->platforms.size(); ++i) n += spawner->platforms[i]->activeSelf();
    return n;
  }
};

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SpawnerTest, HoldingLaysAPlatformAtOnceAndThenEveryCadencePlusTwoSteps) {
  struct Case {
    int spawnerTime;
    // The gap is the cadence plus 2: 5 gives 0, 7, 14 and 2 gives 0, 4, 8, 12. The 15 steps run
    // from 0 to 14, so the next one for cadence 2, at 16, is not reached.
    std::vector<int> at;
  } cases[] = {{5, {0, 7, 14}}, {2, {0, 4, 8, 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spawnerTime);
    spawnerAt({}, 40);
    steps(1);
    prefs.setInt("spawnerTime", c.spawnerTime);
    spawner->ButtonDown();
    std::vector<int> at;
    for (int step = 0; step < 15; ++step) {
      const size_t before = spawner->spawnedPlatforms.size();
      steps(1);
      if (spawner->spawnedPlatforms.size() > before) at.push_back(step);
    }
    EXPECT_EQ(at, c.at);
    world.destroy(&spawner->object());
  }
}

TEST_F(SpawnerTest, ARowClimbsFromTheSpawnerAndANewPressStartsAgainThere) {
  spawnerAt({}, 40);
  steps(1);
  spawner->ButtonDown();
  steps(15);
  const auto row = laid();
  ASSERT_EQ(row.size(), 3u);
  // Each further platform lies 0.328 higher and 0.396 farther along: 0.6, then 0.996, then 1.392.
  expectNear(row[0], {0, 0, 0.6f});
  expectNear(row[1], {0, 0.328f, 0.996f});
  expectNear(row[2], {0, 0.656f, 1.392f});
  spawner->ButtonUp();
  spawner->ButtonDown();
  steps(1);
  // The new press forgets the height and distance reached, so this platform lands where the first
  // one did.
  expectNear(laid().back(), {0, 0, 0.6f});
  // Three platforms from the first press and one from the second leave 40 - 4 = 36, with one sound
  // for each.
  EXPECT_EQ(getInt("PlatformsNumber"), 36);
  EXPECT_EQ(spawner->sound->playCount(), 4);
}

TEST_F(SpawnerTest, AlongMinusXARowGoesTheOtherWayWithTheOtherTemplate) {
  spawnerAt({2, 1, 3}, 40);
  prefs.setFloat("PlayerX", 2);  // the runner stands at the spawner
  steps(1);
  prefs.setInt("Direction", 1);
  spawner->ButtonDown();
  steps(8);
  const auto row = laid();
  ASSERT_EQ(row.size(), 2u);
  // Along -x the first platform lies 0.4 from the spawner, not 0.6: 2 - 0.4 = 1.6. The next is
  // again 0.396 farther and 0.328 higher, and z stays at 3.
  expectNear(row[0], {1.6f, 1, 3});
  expectNear(row[1], {1.204f, 1.328f, 3});
  EXPECT_NEAR(spawner->spawnedPlatforms[0]->object().forward().x, -1, 1e-4f) << "the clone keeps its template's turn";
}

TEST_F(SpawnerTest, NothingIsBuiltWithoutPermissionOrStock) {
  struct Case {
    // Permission means exactly 1: both 0 and 2 refuse in spite of a stock of 10. The last case has
    // permission but nothing to lay.
    int spawnOn, stock;
  } cases[] = {{0, 10}, {2, 10}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spawnOn * 100 + c.stock);
    spawnerAt({}, c.stock);
    steps(1);
    prefs.setInt("SpawnOn", c.spawnOn);
    spawner->ButtonDown();
    steps(10);
    EXPECT_TRUE(spawner->spawnedPlatforms.empty());
    EXPECT_EQ(spawner->sound->playCount(), 0);
    EXPECT_EQ(getInt("PlatformsNumber"), c.stock);
    world.destroy(&spawner->object());
    steps(1);
  }
}

TEST_F(SpawnerTest, TheMarkersShowTheStockUpToFifty) {
  spawnerAt({}, 24);
  steps(1);
  // Outside 0 to 50 no marker is shown, rather than the nearest limit: 51 and -1 both give 0. The
  // last pair proves that markers come back afterwards.
  for (const auto& [stock, shown] :
       std::vector<std::pair<int, int>>{{24, 24}, {0, 0}, {50, 50}, {51, 0}, {-1, 0}, {1, 1}}) {
    prefs.setInt("PlatformsNumber", stock);
    steps(1);
    EXPECT_EQ(markersShown(), shown) << stock;
    EXPECT_EQ(spawner->platformsNumber, stock);
  }
}

TEST_F(SpawnerTest, APickupAddsOnceNeverPastFiftyAndDisappears) {
  spawnerAt({}, 47);
  steps(1);
  auto* pickup = make<AddPlatforms>("Pickup", [](AddPlatforms& a) { a.AddNumber = 6; });
  const engine::Collision byRunner{nullptr, "Player"};
  pickup->onCollisionBegin({nullptr, "Untagged"});
  EXPECT_EQ(getInt("PlatformsNumber"), 47) << "only the runner takes it";
  pickup->onCollisionBegin(byRunner);
  // 47 + 6 would be 53, so the stock is cut to 50. The log line still names the pickup's full 6.
  EXPECT_EQ(getInt("PlatformsNumber"), 50);
  EXPECT_FALSE(pickup->object().activeSelf());
  EXPECT_EQ(world.log().lines().back(), "Add 6 Platforms");
  // At 10 there is room for six more, so an unchanged stock proves that the pickup is spent and
  // not merely held back by the limit.
  prefs.setInt("PlatformsNumber", 10);
  pickup->onCollisionBegin(byRunner);
  EXPECT_EQ(getInt("PlatformsNumber"), 10) << "taken already";
  steps(1);
  EXPECT_EQ(markersShown(), 10) << "the spawner follows a changed stock";
}

// A platform laid at (-5, 0, 5) in a world whose runner stands where each case says.
struct PlatformTest : mode_test::ModeTest {
  // The direction is written before the platform is made, because it keeps to the one it was laid
  // in. The default lifetime of 1000 steps keeps age out of the tests about being passed.
  Platform* lay(int direction, int lifetime = 1000) {
    prefs.setInt("Direction", direction);
    prefs.setFloat("AddPlatNum", 1.5f);
    return make<Platform>("Platform",
                          [&](Platform& p) {
                            p.rb = p.object().add<engine::Rigidbody>();
                            p.rb->isKinematic = true;
                            p.rb->useGravity = false;
                            p.platform = &p;
                            p.timeMax = 3;
                            p.timeMax2 = lifetime;
                          },
                          {-5, 0, 5});
  }
  static bool falling(const Platform& p) { return !p.rb->isKinematic && p.rb->useGravity; }
};

TEST_F(PlatformTest, ItDropsOnceTheRunnerIsPastItAlongTheDirectionItWasLaidIn) {
  // The platform lies at z 5 and AddPlatNum is 1.5, so the limit is 6.5: at 6.4 it stays, at 6.6
  // it drops. Along -x the limit is -5 - 1.5 = -6.5.
  struct Case {
    int direction;
    float playerX, playerZ;
    bool drops;
  } cases[] = {
      {0, 0, 6.4f, false},  {0, 0, 6.6f, true},  {0, -20, 3, false},  // along +z only "PlayerZ" counts
      {1, -6.4f, 0, false}, {1, -6.6f, 0, true}, {1, 0, 50, false},   // along -x only "PlayerX"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.playerX) + " " + std::to_string(c.playerZ));
    // Set back before the new platform is made; otherwise the runner's place from the last case
    // could drop it in its first step.
    prefs.setFloat("PlayerX", 0);
    prefs.setFloat("PlayerZ", 0);
    Platform* p = lay(c.direction);
    steps(1);
    prefs.setFloat("PlayerX", c.playerX);
    prefs.setFloat("PlayerZ", c.playerZ);
    steps(1);
    EXPECT_EQ(falling(*p), c.drops);
    world.destroy(&p->object());
    steps(1);
  }
}

TEST_F(PlatformTest, AfterItsLifetimeItFallsThenFreezesWhereItFell) {
  Platform* p = lay(0, 4);
  steps(4);  // steps 1 to 4 of its life
  EXPECT_FALSE(falling(*p));
  // Step 5 is the first past the lifetime of 4. Steps 5, 6 and 7 are spent falling, and step 8
  // freezes the platform.
  steps(1);
  EXPECT_TRUE(falling(*p));
  steps(2);
  EXPECT_TRUE(falling(*p));
  steps(1);  // the fourth falling step is past timeMax 3
  EXPECT_TRUE(p->rb->isKinematic);
  EXPECT_FALSE(p->rb->useGravity);
  EXPECT_FALSE(p->enabled());
  const float y = p->object().position().y;
  steps(5);
  EXPECT_FLOAT_EQ(p->object().position().y, y);
}

TEST_F(PlatformTest, PassedAndOldInOneStepItTakesTwoFallingSteps) {
  // With a lifetime of 1 the platform is already too old after two steps. The runner then moves to
  // z 10, past the limit of 6.5, and each of the two reasons adds one to time in the same step.
  Platform* p = lay(0, 1);
  steps(2);
  const int before = p->time;
  prefs.setFloat("PlayerZ", 10);
  steps(1);
  EXPECT_EQ(p->time, before + 2);
}

}  // namespace
