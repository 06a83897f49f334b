// Colour gates and the soda pickups that take on their colour.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/world.h"
#include "engine/media/material.h"
#include "engine/media/mesh.h"
#include "engine/media/mesh_holder.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_emitter.h"
#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"
#include "engine/physics/box_collider.h"
#include "game/runner/ChangeColorItem.h"
#include "game/runner/ChangeColorSoda.h"
#include "game/runner/Player.h"

namespace {

using game::ChangeColorItem;
using game::ChangeColorSoda;
using game::Player;

// Each test gets a world of its own holding one tagged runner and four assets of every kind. The
// arrays labels, sodas and splash run in parallel: index c in all three is the look of soda colour
// c. Tests drive the code through Player::sodaColor, either by writing it or by sending the runner
// into a gate, then run a frame and read the pickups back.
struct ColourTest : ::testing::Test {
  void SetUp() override { Player::sodaColor = 1; }  // process-wide: as the game starts
  // The static outlives the fixture, so the 7 that one test leaves in it would otherwise be the
  // starting colour of whatever runs next in this process.
  void TearDown() override { Player::sodaColor = 1; }

  // The burst emitter is handed to the item here, but its audio is not: the item finds the
  // SoundSource on its first frame. Run a frame between making a gate and entering it.
  engine::SceneObject* makeGate() {
    engine::SceneObject* gate = world.create("Gate");
    gate->add<engine::BoxCollider>()->setTrigger(true);
    gate->add<engine::ParticleEmitter>()->play();  // its glow
    gate->add<engine::SoundSource>()->clip = world.assets().add<engine::SoundClip>("GateChime");
    auto* item = gate->add<ChangeColorItem>();
    item->particles = world.create("Burst", gate)->add<engine::ParticleEmitter>();
    return gate;
  }
  // Calls the handler directly, with no physics step in between. A gate whose collider is already
  // switched off can therefore still be entered this way.
  void enter(engine::SceneObject* gate, engine::SceneObject* who) {
    gate->get<ChangeColorItem>()->onTriggerEntered({who, who->tag});
  }
  // A pickup laid out as the course's: splash at child 0, soda at child 1.
  engine::SceneObject* makePickup() {
    engine::SceneObject* pickup = world.create("Soda");
    pickup->add<engine::MeshHolder>()->mesh = labels[0];
    pickup->add<engine::MeshRenderer>();
    world.create("Splash", pickup)->add<engine::ParticleEmitter>()->startColor = splash[0];
    world.create("Liquid", pickup)->add<engine::MeshRenderer>()->material = sodas[0];
    auto* c = pickup->add<ChangeColorSoda>();
    c->tagColors.assign(labels, labels + 4);
    c->sodaColors.assign(sodas, sodas + 4);
    c->colors.assign(splash, splash + 4);
    return pickup;
  }
  // The mesh and the material compare as pointers, so two looks are equal only if they share the
  // very same assets.
  struct Look {
    engine::Mesh* label;
    engine::Material* soda;
    engine::Color splash;
    bool operator==(const Look&) const = default;
  };
  // The child indexes depend on makePickup creating the splash before the liquid; swapping those
  // two lines breaks this.
  static Look look(const engine::SceneObject* pickup) {
    return {pickup->get<engine::MeshHolder>()->mesh, pickup->getInChild<engine::MeshRenderer>(1)->material,
            pickup->getInChild<engine::ParticleEmitter>(0)->startColor};
  }
  Look colour(int c) const { return {labels[c], sodas[c], splash[c]}; }

  // Must stay the first data member: the initialisers of the runner, labels and sodas below all
  // use it, and members are initialised in order of declaration.
  engine::World world;
  engine::SceneObject* runner = [this] {
    engine::SceneObject* r = world.create("Runner");
    r->tag = "Player";
    return r;
  }();
  engine::Mesh* labels[4] = {world.assets().add<engine::Mesh>("Can"), world.assets().add<engine::Mesh>("Bottle"),
                             world.assets().add<engine::Mesh>("Carton"), world.assets().add<engine::Mesh>("Pouch")};
  engine::Material* sodas[4] = {
      world.assets().add<engine::Material>("Cola"), world.assets().add<engine::Material>("Lime"),
      world.assets().add<engine::Material>("Berry"), world.assets().add<engine::Material>("Orange")};
  engine::Color splash[4] = {{0.5f, 0.2f, 0.1f}, {0.3f, 1, 0.2f}, {0.8f, 0.1f, 0.6f}, {1, 0.6f, 0.1f}};
};

TEST_F(ColourTest, EveryGateDrawsAnotherColourAndEachOtherColourComesUp) {
  // Four colours with three others each give 4 x 3 = 12 ordered pairs. The 3 x 40 = 120 draws
  // leave ample room for each pair to turn up, and fixed seeds make the outcome repeatable.
  std::set<std::pair<int, int>> changes;  // (from, to)
  for (uint64_t seed : {1, 2, 3}) {
    world.random().reseed(seed);
    for (int i = 0; i < 40; ++i) {
      const int before = Player::sodaColor;
      engine::SceneObject* gate = makeGate();
      world.frame(1.0 / 60);
      enter(gate, runner);
      const int after = Player::sodaColor;
      ASSERT_NE(after, before) << "gate " << i << " of seed " << seed;
      ASSERT_GE(after, 0);
      ASSERT_LT(after, 4);
      EXPECT_EQ(gate->get<ChangeColorItem>()->colorNumber, after);
      changes.insert({before, after});
    }
  }
  EXPECT_EQ(changes.size(), 12u) << "every colour to each of the three others";
}

TEST_F(ColourTest, ATakenGateBurstsSoundsSwitchesOffAndGoesHalfASecondLater) {
  engine::SceneObject* gate = makeGate();
  // The gate is destroyed during the test, which would leave the raw pointer dangling. The Ref
  // turns false instead, and that ends the waiting loop below.
  engine::Ref<engine::SceneObject> alive = gate;
  auto* item = gate->get<ChangeColorItem>();
  world.frame(1.0 / 60);
  EXPECT_EQ(item->audio.get(), gate->get<engine::SoundSource>()) << "found on its first frame";

  engine::SceneObject* crate = world.create("Crate");
  enter(gate, crate);
  EXPECT_FALSE(item->touched) << "only the runner takes a gate";
  EXPECT_EQ(Player::sodaColor, 1);

  enter(gate, runner);
  const double takenAt = world.time().time;
  const int drawn = Player::sodaColor;
  EXPECT_TRUE(item->touched);
  EXPECT_FALSE(gate->get<engine::ParticleEmitter>()->isEmitting());
  EXPECT_EQ(gate->get<engine::ParticleEmitter>()->clearCount(), 1);
  EXPECT_EQ(item->particles->playCount(), 1);
  EXPECT_FALSE(gate->get<engine::BoxCollider>()->enabled());
  EXPECT_EQ(gate->get<engine::SoundSource>()->playCount(), 1);

  world.frame(1.0 / 60);
  // The collider is off by now, but enter goes round it, so the item itself has to ignore the
  // second touch.
  enter(gate, runner);  // touched again before it goes
  EXPECT_EQ(Player::sodaColor, drawn);
  EXPECT_EQ(gate->get<engine::SoundSource>()->playCount(), 1);

  // Gives up a second after the touch, so a gate that never goes fails the test instead of hanging
  // it. While the gate lives, the clock must stay under 0.5 s plus one and a half frames, 0.525 s,
  // after the touch.
  while (alive && world.time().time < takenAt + 1) {
    EXPECT_LT(world.time().time, takenAt + 0.5 + 1.5 / 60) << "still there";
    world.frame(1.0 / 60);
  }
  EXPECT_FALSE(alive);
  EXPECT_GE(world.time().time, takenAt + 0.5 - 1e-9);
}

TEST_F(ColourTest, PickupsTakeANewColourOnTheNextFrameOncePerChange) {
  Player::sodaColor = 0;
  engine::SceneObject* early = makePickup();
  // makePickup already gives the pickup labels[0], so a needless restyle to colour 0 would not
  // show. A null mesh reveals it.
  early->get<engine::MeshHolder>()->mesh = nullptr;  // looks as it was made
  world.frame(1.0 / 60);
  EXPECT_EQ(early->get<engine::MeshHolder>()->mesh, nullptr) << "colour 0 is the template's: nothing to restyle";

  Player::sodaColor = 2;
  // Made while the colour is already 2, so it has seen no change happen and must still catch up on
  // its first frame.
  engine::SceneObject* late = makePickup();
  late->get<engine::MeshRenderer>()->setEnabled(false);  // already taken: restyled all the same
  late->getInChild<engine::MeshRenderer>(1)->setEnabled(false);
  world.frame(1.0 / 60);
  EXPECT_TRUE(look(early) == colour(2));
  EXPECT_TRUE(look(late) == colour(2));
  EXPECT_EQ(late->get<ChangeColorSoda>()->currentColor, 2);

  // Deliberately the wrong label for colour 2: a restyle on every frame would put labels[2] back.
  late->get<engine::MeshHolder>()->mesh = labels[3];  // a restyle happens once, not every frame
  world.frame(1.0 / 60);
  EXPECT_EQ(late->get<engine::MeshHolder>()->mesh, labels[3]);

  Player::sodaColor = 1;
  world.frame(1.0 / 60);
  EXPECT_TRUE(look(early) == colour(1));
  EXPECT_TRUE(look(late) == colour(1));
}

TEST_F(ColourTest, AColourWithoutALookIsReportedAndTheScenesMustGiveFour) {
  engine::SceneObject* pickup = makePickup();
  Player::sodaColor = 7;  // as an inspector edit could make it
  world.frame(1.0 / 60);
  // An unknown colour leaves all three parts as makePickup set them, with none half changed.
  EXPECT_TRUE(look(pickup) == colour(0));
  EXPECT_EQ(world.log().lines().back(), "Soda: ChangeColorSoda has no look for soda colour 7");
  world.frame(1.0 / 60);
  EXPECT_EQ(world.log().lines().size(), 1u) << "once per change";

  auto* c = pickup->get<ChangeColorSoda>();
  // One list is a single entry short and one is empty, while tagColors keeps its four. That makes
  // two problems, with the sodaColors one listed first.
  c->sodaColors.pop_back();
  c->colors.clear();
  std::vector<std::string> problems;
  c->validate(problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "sodaColors: 3 entries, one for each of the 4 soda colours needed");
}

}  // namespace
