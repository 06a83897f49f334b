/*
 * Builds a road of numbered score plates from a template and walks a runner past them by setting
 * its z. The fixture prepares the plate template, the runner and the level controller; road() then
 * adds a generator and steps two frames, one to build and one for the plates to find the runner.
 * After that, runTo() moves the runner and steps a frame, and the results are read from the
 * controller's lastAmount and from the plates' material, flag and sound count.
 */
#include "game/level/GenerateScoreRoad.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"
#include "engine/ui/text.h"
#include "game/level/GetScorePlataform.h"
#include "game/level/LevelGenerator.h"
#include "game/runner/Player.h"

using game::GenerateScoreRoad;
using game::GetScorePlataform;

namespace {

// A road of plates, a runner and a level controller. The runner and the
// controller are only there to be found: they never wake.
struct ScoreRoadTest : ::testing::Test {
  void SetUp() override {
    auto& registry = engine::Registry::instance();
    registry.add<GetScorePlataform>();
    registry.add<GenerateScoreRoad>();
    registry.add<engine::MeshRenderer>();
    registry.add<engine::SoundSource>();
    registry.add<engine::Text>();
    waiting = world.assets().add<engine::Material>("waiting");
    passed = world.assets().add<engine::Material>("passed");

    // The scale of 2 differs from the size the generator gives its clones, so the scale check in
    // the staircase test can tell the two apart.
    plate = world.createTemplate("Plate");
    plate->setLocalScale({2, 2, 2});
    world.create("Mesh", plate)->add<engine::MeshRenderer>();
    engine::SceneObject* line = world.create("Start", plate);
    line->setLocalPosition({0, 0, -0.5f});  // the near edge of the plate
    auto* score = plate->add<GetScorePlataform>();
    // The start line, label and mesh are children of the template, so a clone has its own set to
    // react with.
    score->start = line;
    score->text = world.create("Label", plate)->add<engine::Text>();
    score->color2 = passed;
    plate->add<engine::SoundSource>()->clip = world.assets().add<engine::SoundClip>("ding");

    engine::World::BuildScope scope(world);
    runner = world.create("Runner");
    runner->add<game::Player>();
    controller = world.create("Level")->add<game::LevelGenerator>();
  }

  GenerateScoreRoad* road(int amount) {
    engine::SceneObject* o = world.create("Road");
    o->setPosition({5, -3, 40});  // the plates keep their world places under it
    engine::SceneObject* base = world.create("Origin", o);
    // Set as a world position, so the road's own offset of (5, -3, 40) does not shift the origin:
    // plate 1 is expected at x = 0, y = 1.5, z = 103.
    base->setPosition({0, 1, 100});
    auto* r = o->add<GenerateScoreRoad>();
    r->plateTemplate.object = plate;
    r->origin = base;
    r->horizontalDistance = 3;
    r->verticalDistance = 0.5f;
    r->amount = amount;
    r->color1 = waiting;
    world.frame(0.02);  // built on its first frame
    world.frame(0.02);  // the plates find the runner on theirs
    return r;
  }
  // Gathers the plates in child order, which the tests take as number order: element k - 1 is
  // plate k. Children without the component, such as the origin, are passed over.
  std::vector<GetScorePlataform*> plates(GenerateScoreRoad& r) const {
    std::vector<GetScorePlataform*> out;
    for (const auto& c : r.object().children())
      if (auto* p = c->get<GetScorePlataform>()) out.push_back(p);
    return out;
  }
  // The frame is part of the move: the plates react while it runs, so a changed position alone
  // would alter nothing.
  void runTo(float z) {
    runner->setPosition({0, 2, z});
    world.frame(0.02);
  }
  static engine::Material* look(const GetScorePlataform& p) {
    return p.object().getInChild<engine::MeshRenderer>(0)->material;
  }

  engine::World world;
  engine::Material* waiting = nullptr;
  engine::Material* passed = nullptr;
  engine::SceneObject* plate = nullptr;
  engine::SceneObject* runner = nullptr;
  game::LevelGenerator* controller = nullptr;
};

TEST_F(ScoreRoadTest, BuildsAStaircaseOfNumberedPlates) {
  // Zero checks that an empty road is built without trouble; lastPos is then left unchecked, as
  // there is no last plate to compare it with.
  for (int amount : {0, 1, 5}) {
    SCOPED_TRACE(amount);
    GenerateScoreRoad* r = road(amount);
    const auto built = plates(*r);
    ASSERT_EQ(built.size(), size_t(amount));
    for (int k = 1; k <= amount; ++k) {
      const GetScorePlataform& p = *built[k - 1];
      const engine::Vec3 at = p.object().position();
      EXPECT_NEAR(at.x, 0, 1e-4);
      EXPECT_NEAR(at.y, 1 + 0.5f * k, 1e-4);
      EXPECT_NEAR(at.z, 100 + 3.0f * k, 1e-4);
      EXPECT_EQ(p.m_Score, k);
      EXPECT_EQ(p.text->text, "X" + std::to_string(k));
      EXPECT_EQ(look(p), waiting);
      const engine::Vec3 s = p.object().localScale();
      EXPECT_NEAR(s.x, 7.549157f, 1e-5);
      EXPECT_NEAR(s.y, 1.8f, 1e-5);
      EXPECT_NEAR(s.z, 2.928667f, 1e-5);
      EXPECT_TRUE(p.object().activeInHierarchy());
    }
    if (amount > 0) { EXPECT_EQ(r->lastPos, built.back()->object().position()); }
    world.destroy(&r->object());
    // The road goes at the end of this frame, so the next amount starts from a world without old
    // plates.
    world.frame(0.02);
  }
}

TEST_F(ScoreRoadTest, FarthestPlatePassedIsTheReward) {
  GenerateScoreRoad* r = road(5);
  const auto built = plates(*r);
  // Plate k stands at z = 100 + 3k; its start line is 0.5 * 2.928667 before that.
  runTo(101);
  EXPECT_EQ(controller->lastAmount, 0) << "stopped before the first start line";
  EXPECT_EQ(look(*built[0]), waiting);

  // Plate 2 starts at 106 - 1.464 = 104.536 and plate 3 at 109 - 1.464 = 107.536, so 107 lies
  // between them and the reward is 2.
  runTo(107);  // past plates 1 and 2
  EXPECT_EQ(controller->lastAmount, 2);
  // Three plates write lastAmount within one frame. Had they reacted in another order, the last
  // write could leave 3 or 4 instead of 5.
  runTo(200);  // past the rest at once: they react in rising order
  EXPECT_EQ(controller->lastAmount, 5);
  for (const GetScorePlataform* p : built) {
    EXPECT_TRUE(p->changed);
    EXPECT_EQ(look(*p), passed);
    EXPECT_EQ(p->Audio->playCount(), 1);
  }

  // Cleared by hand so that a repeated reaction would show as a number other than 0 when the
  // runner crosses the road a second time.
  controller->lastAmount = 0;  // paid; the plates never react again
  runTo(90);
  runTo(200);
  EXPECT_EQ(controller->lastAmount, 0);
  EXPECT_EQ(built[4]->Audio->playCount(), 1);
}

}  // namespace
