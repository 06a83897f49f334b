/*
 * Builds whole courses from small templates and checks the controller from its first start to the
 * next level: saved values, block choice, placement, towers, camera rig, rewards and events.
 * Course holds the templates and scene objects; make() wires a controller while it is inactive and
 * then activates it, which builds the first course. Saved values must be set before make(),
 * because they are read at that moment. Checks read the children of the level container, while
 * tests that vary seeds or limits use a fresh world per case so that nothing carries over.
 */
#include "game/level/LevelGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "engine/core/world.h"
#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"
#include "engine/services/analytics.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/economy/Store.h"
#include "game/register.h"
#include "game/runner/CameraFollow.h"
#include "game/runner/Player.h"
#include "game/services/AdmobManager.h"
#include "game/services/Interstitial.h"
#include "game/services/RemoteConfig.h"

using engine::SceneObject;
using engine::Vec3;
using game::LevelGenerator;

namespace {

// A level controller with templates built in code: blocks named "Block<i>"
// whose z-scale is their length, a start piece, an end block, towers and the
// interface objects the controller touches.
struct Course {
  explicit Course(engine::World& w, int blocks = 8) : world(w) {
    game::registerGameComponents();
    levels = world.create("Levels");
    origin = world.create("Origin");
    tutorial = world.create("Tutorial");
    // Starts hidden, like the review control, so that finding them shown means the controller did
    // it.
    tutorial->setActive(false);
    review = world.create("Review");
    review->setActive(false);
    caption = world.create("MenuLevel")->add<engine::Text>();
    current = world.create("Current")->add<engine::Text>();
    next = world.create("Next")->add<engine::Text>();
    music = world.create("Music")->add<engine::SoundSource>();
    // An uncommon volume, so a return to the value found at creation differs from a reset to a
    // fixed default.
    music->volume = 0.6f;
    for (int i = 0; i < blocks; ++i) {
      SceneObject* t = world.createTemplate("Block" + std::to_string(i));
      // Lengths 10, 11, 12 and so on: a wrong block or a mixed-up length shifts everything placed
      // after it.
      t->setLocalScale(Vec3(1, 1, 10.0f + static_cast<float>(i)));
      blockTemplates.push_back({t});
    }
    start = world.createTemplate("Start");
    start->setLocalPosition(Vec3(0, -1, -3));
    end = world.createTemplate("End");
    tower = world.createTemplate("Tower");
    // The two tower kinds get different angles so the placement test can tell whose rotation the
    // end towers take.
    tower->setLocalEulerAngles(Vec3(0, 30, 0));
    bigTower = world.createTemplate("BigTower");
    bigTower->setLocalEulerAngles(Vec3(0, -60, 0));
    colorSwitch = world.createTemplate("ColorSwitch");
  }

  // Makes the controller (its creation builds the first course).
  LevelGenerator* make(const std::function<void(LevelGenerator&)>& setUp = {}) {
    SceneObject* o = world.create("LevelGenerator");
    // Activation is what builds the course, so the object stays inactive until its fields are set;
    // building on add() would find them empty.
    o->setActive(false);
    auto* g = o->add<LevelGenerator>();
    g->levelsParent = levels;
    g->origin = origin;
    g->Blocks = blockTemplates;
    g->sodaBlock = {start};
    g->endBlock = {end};
    g->tower = {tower};
    g->bigTower = {bigTower};
    g->colorSwitchTemplate = {colorSwitch};
    g->menuLeveltxt = caption;
    g->textCurrentLevel = current;
    g->textNextLevel = next;
    g->Tutorial = tutorial;
    g->music = music;
    g->ReviewBtn = review;
    // Equal limits take the chance out of the spacing, so positions can be computed exactly. A
    // test that wants a range overrides them in setUp, which runs after these defaults.
    g->horizontalSeparationMin = g->horizontalSeparationMax = 3;
    g->verticalSeparationMin = g->verticalSeparationMax = 2;
    if (setUp) setUp(*g);
    o->setActive(true);
    return g;
  }

  // The course pieces under the level container, by name, in order.
  std::vector<std::string> pieces() const {
    std::vector<std::string> names;
    for (const auto& c : levels->children())
      if (!c->markedForDestruction()) names.push_back(c->name);
    return names;
  }
  // Colour-switch clones, which live in the level container with their course.
  std::vector<SceneObject*> colorSwitches() const {
    std::vector<SceneObject*> found;
    for (const auto& c : levels->children())
      if (!c->markedForDestruction() && c->name == "ColorSwitch") found.push_back(c.get());
    return found;
  }
  // Matches at the start of the name, so "Tower" finds the side towers but not "BigTower", and
  // "Block" finds the blocks whatever their index. The order is that of the children, which the
  // tests rely on as placement order.
  std::vector<SceneObject*> named(const std::string& prefix) const {
    std::vector<SceneObject*> found;
    for (const auto& c : levels->children())
      if (!c->markedForDestruction() && c->name.rfind(prefix, 0) == 0) found.push_back(c.get());
    return found;
  }

  engine::World& world;
  SceneObject *levels, *origin, *tutorial, *review, *start, *end, *tower, *bigTower, *colorSwitch;
  engine::Text *caption, *current, *next;
  engine::SoundSource* music;
  std::vector<engine::Template> blockTemplates;
};

struct LevelGeneratorTest : ::testing::Test {
  // Set before a course exists, because a first start logs its event while the controller is being
  // created.
  void SetUp() override { world.services().set<engine::Analytics>(&analytics); }
  std::vector<std::string> eventNames() const {
    std::vector<std::string> names;
    // Joins name and parameter so that one comparison covers both as well as the order of events.
    for (const auto& e : analytics.events()) names.push_back(e.name + "/" + e.parameter);
    return names;
  }
  engine::World world;
  engine::RecordingAnalytics analytics;
};

// ---- First start and saved state ------------------------------------------

TEST_F(LevelGeneratorTest, FirstStartShowsTutorialLogsNewUserAndOffersReview) {
  Course course(world);
  LevelGenerator* g = course.make();
  EXPECT_EQ(g->CurrentLevel, 0);
  EXPECT_EQ(g->levelSize, 2);
  EXPECT_TRUE(course.tutorial->activeSelf());
  EXPECT_TRUE(course.review->activeSelf());
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"New_User/Users"}));
  // The counter starts at 0 while the captions start at 1: the current level shows counter + 1 and
  // the next one counter + 2.
  EXPECT_EQ(course.caption->text, "Level 1");
  EXPECT_EQ(course.current->text, "1");
  EXPECT_EQ(course.next->text, "2");
}

// Three slot images, as the scene's bar has.
void giveSlots(engine::World& world, LevelGenerator& g) {
  for (int i = 0; i < 3; ++i) g.imageUnlockSlots.emplace_back(world.create("Slot")->add<engine::Image>());
}

TEST_F(LevelGeneratorTest, SavedProgressDecidesTutorialAndReviewControl) {
  world.prefs().setInt("LEVEL", 3);
  world.prefs().setInt("SLOTS", 2);
  world.prefs().setInt("reviewApp", 1);
  Course course(world);
  // Turned on first, since it starts hidden and the check below could not otherwise show that the
  // controller hides it.
  course.review->setActive(true);
  // The saved slot count is accepted only up to what the bar can hold, so a saved 2 needs slot
  // images to be kept.
  LevelGenerator* g = course.make([&](LevelGenerator& lg) { giveSlots(world, lg); });
  EXPECT_EQ(g->CurrentLevel, 3);
  EXPECT_EQ(g->unlockedSlotsValue, 2);
  EXPECT_FALSE(course.tutorial->activeSelf());
  EXPECT_FALSE(course.review->activeSelf());
  EXPECT_TRUE(analytics.events().empty());
  EXPECT_EQ(course.caption->text, "Level 4");
}

// A saved value the game could not have written is reported and read as a first start's.
TEST_F(LevelGeneratorTest, SavedValuesOutsideTheirRangeReadAsAbsent) {
  const struct Case {
    // With three slot images the usable slot values run from 0 to 3, so 4 is the nearest one above
    // the range. The level cases do the same with -1 and kMaxLevel + 1, and INT_MAX stands for a
    // value that would overflow when 1 is added.
    const char* key;
    int saved;
  } cases[] = {{"LEVEL", INT_MAX}, {"LEVEL", -1}, {"LEVEL", LevelGenerator::kMaxLevel + 1},
               {"SLOTS", INT_MAX}, {"SLOTS", 4},  {"SLOTS", -2},
               {"reviewApp", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.saved));
    engine::World w;
    w.prefs().setInt(c.key, c.saved);
    Course course(w);
    LevelGenerator* g = course.make([&](LevelGenerator& lg) { giveSlots(w, lg); });
    EXPECT_EQ(g->CurrentLevel, 0);
    EXPECT_EQ(g->unlockedSlotsValue, 0);
    EXPECT_TRUE(course.review->activeSelf());
    EXPECT_EQ(course.caption->text, "Level 1");
    const auto& lines = w.log().lines();
    // The report must name the key and appear once, so a bad value is neither silent nor repeated.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(c.key) != std::string::npos; }),
              1);
  }
}

// ---- Level size and block draw --------------------------------------------

TEST_F(LevelGeneratorTest, LevelSizeAndEligibleBlocksFollowTheCounter) {
  struct Case {
    int level, blocks, size, eligible;  // eligible: indices 0 .. eligible-1
  };
  // The size is 2 up to counter 1, 4 up to counter 10 and 5 from there on. The eligible count fits
  // min(blocks, max(size, level)): counter 7 with 8 templates gives 7, counter 10 gives 8, and
  // counter 6 with 5 templates is held at 5.
  const Case cases[] = {{0, 8, 2, 2}, {1, 8, 2, 2},  {2, 8, 4, 4},  {3, 8, 4, 4},  {4, 8, 4, 4},  {5, 8, 4, 5},
                        {7, 8, 4, 7}, {10, 8, 4, 8}, {11, 8, 5, 8}, {30, 8, 5, 8}, {11, 5, 5, 5}, {6, 5, 4, 5}};
  for (const Case& c : cases) {
    std::set<int> seen;
    // One draw takes just some of the eligible blocks. Forty fixed seeds together are expected to
    // reach them all, and they give the same result on every run.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      engine::World w;
      w.random().reseed(seed);
      w.prefs().setInt("LEVEL", c.level);
      Course course(w, c.blocks);
      LevelGenerator* g = course.make();
      SCOPED_TRACE("level " + std::to_string(c.level) + " blocks " + std::to_string(c.blocks));
      ASSERT_EQ(g->levelSize, c.size);
      ASSERT_EQ(g->previousNumbers.size(), static_cast<size_t>(c.size));
      // A set drops repeats, so equal sizes mean no block was drawn twice for one course.
      const std::set<int> distinct(g->previousNumbers.begin(), g->previousNumbers.end());
      ASSERT_EQ(distinct.size(), g->previousNumbers.size());
      for (int n : g->previousNumbers) {
        ASSERT_GE(n, 0);
        ASSERT_LT(n, c.eligible);
      }
      // The blocks stand on the course in the drawn order.
      std::vector<std::string> expected;
      for (int n : g->previousNumbers) expected.push_back("Block" + std::to_string(n));
      std::vector<std::string> placed;
      for (SceneObject* b : course.named("Block")) placed.push_back(b->name);
      ASSERT_EQ(placed, expected);
      seen.insert(distinct.begin(), distinct.end());
    }
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The range check above would also pass if the last eligible index were out of reach; counting
    // the distinct indices closes that gap.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.eligible));  // every eligible index turns up
  }
}

TEST_F(LevelGeneratorTest, RetryKeepsTheBlockOrderAndTheCounter) {
  world.prefs().setInt("LEVEL", 7);
  Course course(world);
  LevelGenerator* g = course.make([](LevelGenerator& lg) {
    lg.generateTowers = true;
    // A wide range makes it very unlikely that two draws give the same x, so a changed position
    // below shows a fresh draw.
    lg.towerHorizontalSeparationMin = -20;
    lg.towerHorizontalSeparationMax = 20;
  });
  const std::vector<int> order = g->previousNumbers;
  const auto blocks = course.named("Block");
  std::vector<std::string> names;
  for (SceneObject* b : blocks) names.push_back(b->name);
  const float towerX = course.named("Tower")[0]->position().x;
  g->lastAmount = 4;
  g->Play();
  EXPECT_FLOAT_EQ(course.music->volume, 0.15f);
  // Overwriting the captions shows which ones a retry writes again: those it leaves alone still
  // read "stale".
  course.caption->text = course.current->text = course.next->text = "stale";

  g->ResetLevel();
  world.frame(0.02);  // the old course goes at the end of the frame
  EXPECT_FLOAT_EQ(course.music->volume, 0.6f);
  EXPECT_EQ(course.caption->text, "Level 8");  // the menu caption is written by every build
  EXPECT_EQ(course.current->text, "stale");    // the progress captions only for a new level
  EXPECT_EQ(course.next->text, "stale");
  // Counter 7 has four blocks with one colour switch each; eight would mean the first build's
  // switches had outlived their course.
  EXPECT_EQ(course.colorSwitches().size(), 4u);  // the retry's own; the first build's went with its course
  EXPECT_EQ(g->previousNumbers, order);
  std::vector<std::string> again;
  for (SceneObject* b : course.named("Block")) again.push_back(b->name);
  EXPECT_EQ(again, names);
  // A retry repeats the blocks but not the decoration: tower offsets come from new random draws.
  EXPECT_NE(course.named("Tower")[0]->position().x, towerX);  // drawn anew
  EXPECT_EQ(g->CurrentLevel, 7);
  // The reward already collected and the counter belong to the level, not to the attempt, so a
  // retry changes neither.
  EXPECT_EQ(g->lastAmount, 4);
  EXPECT_EQ(world.prefs().getInt("LEVEL"), 7);
}

TEST_F(LevelGeneratorTest, AnOrderThatDoesNotFitIsReportedAndDrawnAfresh) {
  world.prefs().setInt("LEVEL", 2);
  Course course(world);
  LevelGenerator* g = course.make();
  g->previousNumbers = {0, 1};  // too short for a four-block level
  g->ResetLevel();
  EXPECT_EQ(g->previousNumbers.size(), 4u);
  EXPECT_NE(std::find(world.log().lines().begin(), world.log().lines().end(),
                      "LevelGenerator: the previous block order does not fit this level; drawing a new one"),
            world.log().lines().end());
}

// ---- Cursor placement ------------------------------------------------------

TEST_F(LevelGeneratorTest, PiecesStandWhereTheCursorPutsThem) {
  struct Case {
    // One row sets the course's starting point, the gap after a block, the height step, the
    // distance used for the end towers and how many of those there are.
    int level;
    Vec3 origin;
    float gap, step, endDistance;
    int endTowers;
  };
  const Case cases[] = {
      {0, {0, 0, 0}, 3, 2, 20, 0},
      {4, {2, 1, 5}, 4, 2, 15, 1},
      {5, {0, 0, 0}, 3, 2, 20, 3},  // first level with height steps
      {12, {-1, 3, 2}, 6, -1.5f, 10, 2},
  };
  for (const Case& c : cases) {
    engine::World w;
    w.prefs().setInt("LEVEL", c.level);
    Course course(w);
    course.origin->setPosition(c.origin);
    LevelGenerator* g = course.make([&](LevelGenerator& lg) {
      lg.horizontalSeparationMin = lg.horizontalSeparationMax = c.gap;
      lg.verticalSeparationMin = lg.verticalSeparationMax = c.step;
      lg.endDistance = c.endDistance;
      lg.endTowersAmount = c.endTowers;
    });
    SCOPED_TRACE("level " + std::to_string(c.level));
    const auto blocks = course.named("Block");
    ASSERT_EQ(blocks.size(), static_cast<size_t>(g->levelSize));
    // The first block stands half the first template's length ahead of the origin.
    Vec3 cursor = c.origin + Vec3(0, 0, 0.5f * 10.0f);
    // Counter 4 has a step of 2 configured but must stay flat, while counter 5 is the first to
    // climb.
    const float dy = c.level >= 5 ? c.step : 0;
    const auto switches = course.colorSwitches();
    ASSERT_EQ(switches.size(), blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i]->position(), cursor) << "block " << i;
      // 50 units above the block's placement point, active, in the course.
      EXPECT_EQ(switches[i]->position(), cursor + Vec3(0, 50, 0)) << "colour switch " << i;
      EXPECT_TRUE(switches[i]->activeSelf());
      const float length = blocks[i]->localScale().z;
      // The cursor moves by the block's full length plus the gap, and after the last block by half
      // its length, to its far edge. With blocks 0 and 1 from the origin and a gap of 3, the
      // blocks stand at z = 5 and 5 + 10 + 3 = 18, and the cursor ends at 18 + 5.5 = 23.5.
      cursor = i + 1 < blocks.size() ? Vec3(cursor.x, cursor.y + dy, cursor.z + length + c.gap)
                                     : Vec3(cursor.x, cursor.y, cursor.z + 0.5f * length);
    }
    // Height and depth change along the course but x does not, so the last position must still
    // have the origin's x.
    EXPECT_EQ(g->lastPos.x, c.origin.x);
    const auto endBlocks = course.named("End");
    ASSERT_EQ(endBlocks.size(), 1u);
    // The end block sits 7 units back from the far edge of the last block: a cursor at 23.5 puts
    // it at 16.5.
    EXPECT_EQ(endBlocks[0]->position(), cursor - Vec3(0, 0, 7));
    const auto towers = course.named("BigTower");
    ASSERT_EQ(towers.size(), static_cast<size_t>(c.endTowers));
    for (size_t k = 0; k < towers.size(); ++k) {
      const Vec3 p = towers[k]->position();
      EXPECT_NEAR(towers[k]->eulerAngles().y, 30, 1e-3) << "the side tower's rotation, not the big tower's";
      EXPECT_EQ(p.x, cursor.x - 15);
      // Odd multiples of the end distance: with 20 the towers stand 20, 60 and 100 units past the
      // cursor.
      EXPECT_FLOAT_EQ(p.z, cursor.z + c.endDistance * static_cast<float>(2 * k + 1));
      // The first tower's height is exact. Those after it vary at random, so they are held to a
      // band from the cursor's height to 19 above it.
      if (k == 0) { EXPECT_EQ(p.y, cursor.y + 10); }
      EXPECT_GE(p.y, cursor.y + 10 - 10);
      EXPECT_LE(p.y, cursor.y + 10 + 9);
    }
    // The start piece keeps its template's own place.
    ASSERT_EQ(course.named("Start").size(), 1u);
    EXPECT_EQ(course.named("Start")[0]->position(), Vec3(0, -1, -3));
  }
}

TEST_F(LevelGeneratorTest, HeightStepsAreAtLeastOneUnitFromCounterFive) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    engine::World w;
    w.random().reseed(seed);
    w.prefs().setInt("LEVEL", 5);
    Course course(w);
    course.make([](LevelGenerator& lg) {
      // The range includes steps too small to use, such as 0.3, and both directions; the build has
      // to turn up a step between 1 and 1.5 either way.
      lg.verticalSeparationMin = -1.5f;
      lg.verticalSeparationMax = 1.5f;
    });
    const auto blocks = course.named("Block");
    for (size_t i = 1; i < blocks.size(); ++i) {
      const float step = blocks[i]->position().y - blocks[i - 1]->position().y;
      // The absolute value is compared because a course may go down as well as up.
      EXPECT_GE(std::abs(step), 1.0f) << "seed " << seed << " block " << i;
      EXPECT_LE(std::abs(step), 1.5f);
    }
  }
}

TEST_F(LevelGeneratorTest, SideTowersStandBesideEachBlockOnlyWhenAsked) {
  for (const bool towers : {false, true}) {
    engine::World w;
    w.prefs().setInt("LEVEL", 2);
    Course course(w);
    LevelGenerator* g = course.make([&](LevelGenerator& lg) {
      lg.generateTowers = towers;
      // Fixed offsets again, so a tower's place is its block's position plus (9, -4, 0).
      lg.towerHorizontalSeparationMin = lg.towerHorizontalSeparationMax = 9;
      lg.towerVerticalSeparationMin = lg.towerVerticalSeparationMax = -4;
    });
    const auto blocks = course.named("Block");
    const auto side = course.named("Tower");
    if (!towers) {
      EXPECT_TRUE(side.empty());
      // Without side towers the reference stays empty, so code that reads it has to allow for
      // that.
      EXPECT_FALSE(g->m_tower);
      continue;
    }
    ASSERT_EQ(side.size(), blocks.size());
    for (size_t i = 0; i < side.size(); ++i)
      EXPECT_EQ(side[i]->position(), blocks[i]->position() + Vec3(9, -4, 0)) << "tower " << i;
    // The controller keeps a single reference, and a later tower replaces the earlier one.
    EXPECT_EQ(g->m_tower.get(), side.back());
  }
}

// ---- Camera rig -------------------------------------------------------------

TEST_F(LevelGeneratorTest, EveryNewLevelClonesACameraRigForTheRunnerButARetryDoesNot) {
  Course course(world);
  engine::Registry::instance().add<game::CameraFollow>();
  engine::Registry::instance().add<game::Player>();
  SceneObject* rigTemplate = world.createTemplate("CameraRig");
  // The template's tilt is expected to survive in the clone, while the position checked below is
  // set by the controller.
  rigTemplate->setLocalEulerAngles(Vec3(20, 0, 0));
  auto* rigKind = rigTemplate->add<game::CameraFollow>();
  auto* runner = world.create("Runner")->add<game::Player>();
  runner->object().setPosition(Vec3(0, 1, -6));
  LevelGenerator* g = course.make([&](LevelGenerator& lg) {
    lg.CameraFollow = rigKind;
    lg.Player = runner;
  });
  // Searches the whole world, since a rig is not under the level container. One marked for
  // destruction no longer counts, although it exists until the frame ends.
  auto rigs = [&] {
    std::vector<game::CameraFollow*> found;
    world.forEachObject([&](SceneObject& o) {
      if (auto* c = o.get<game::CameraFollow>(); c && !o.markedForDestruction()) found.push_back(c);
    });
    return found;
  };
  ASSERT_EQ(rigs().size(), 1u);
  game::CameraFollow* first = rigs()[0];
  EXPECT_EQ(first->object().position(), Vec3(1.67f, 7.71f, 2.68f));
  EXPECT_NEAR(first->object().eulerAngles().x, 20, 1e-3);
  EXPECT_EQ(first->object().parent(), nullptr);  // not part of the course
  EXPECT_EQ(runner->cameraFollow.get(), first);
  // The place where the runner stood at creation is remembered, and the next level puts it back
  // there.
  EXPECT_EQ(g->playerStartPosition, Vec3(0, 1, -6));

  SceneObject* gamePanel = world.create("GamePanel");
  SceneObject* menuPanel = world.create("MenuPanel");
  SceneObject* completePanel = world.create("LevelCompletePanel");
  // The game and menu panels start hidden and the level-complete panel starts shown, so the retry
  // has to change the first two and leave the third.
  gamePanel->setActive(false);
  menuPanel->setActive(false);
  runner->gamePanel = gamePanel;
  runner->menuPanel = menuPanel;
  runner->levelCompletedPanel = completePanel;

  g->ResetLevel();
  // A retry goes on with the same rig; a second clone would leave two in the world and the runner
  // following one of them.
  EXPECT_EQ(rigs().size(), 1u);
  EXPECT_EQ(runner->cameraFollow.get(), first);
  EXPECT_TRUE(gamePanel->activeSelf());
  EXPECT_TRUE(menuPanel->activeSelf());
  EXPECT_TRUE(completePanel->activeSelf());  // a retry leaves the level-complete panel alone

  first->object().setParent(course.levels);  // where the win sequence parks it
  // Moved away from the start so that the return to it can be seen.
  runner->object().setPosition(Vec3(0, 3, 40));
  g->NextLevel();
  EXPECT_EQ(runner->object().position(), Vec3(0, 1, -6));
  ASSERT_EQ(rigs().size(), 1u);  // the old one is going with the old course
  EXPECT_NE(rigs()[0], first);
  // The old rig goes with the old course, so the runner must already point to the new one or it
  // would be left with an empty reference.
  EXPECT_EQ(runner->cameraFollow.get(), rigs()[0]);
  EXPECT_FALSE(completePanel->activeSelf());
}

// ---- Scene data the layout cannot use --------------------------------------

TEST_F(LevelGeneratorTest, LayoutProblemsNameTheBrokenLimit) {
  // A course needs at least five templates, enough for its largest size, and a height range that
  // offers a usable step. The last row, with three templates and a range of 0 to 0, breaks both
  // limits and so counts two problems.
  struct Case {
    int blocks;
    float min, max;
    size_t problems;
  };
  const Case cases[] = {
      {5, -2, 2, 0},       {8, 1, 1, 0},     {8, 1, 3, 0},       {8, -3, -1, 0},  // usable
      {4, -2, 2, 1},                                                              // too few templates
      {8, -0.5f, 0.9f, 1}, {8, -1, 0.5f, 1}, {8, 0.2f, 0.2f, 1},                  // no step of a unit
      {3, 0, 0, 2},
  };
  for (const Case& c : cases) {
    engine::World w;
    w.prefs().setInt("LEVEL", 3);
    Course course(w, c.blocks);
    LevelGenerator* g = course.make([&](LevelGenerator& lg) {
      lg.verticalSeparationMin = c.min;
      lg.verticalSeparationMax = c.max;
    });
    std::vector<std::string> problems;
    // Problems are added to a list instead of stopping at the first, which is why their number can
    // be compared.
    g->validate(problems);
    EXPECT_EQ(problems.size(), c.problems) << c.blocks << " blocks, " << c.min << " to " << c.max;
  }
}

TEST_F(LevelGeneratorTest, TooFewTemplatesBuildNothingAndSaySo) {
  // Counter 11 asks for five blocks but four templates exist, so distinct blocks cannot fill the
  // course. Nothing at all is placed, rather than part of a course.
  world.prefs().setInt("LEVEL", 11);
  Course course(world, 4);
  course.make();
  EXPECT_TRUE(course.pieces().empty());
  ASSERT_FALSE(world.log().lines().empty());
  EXPECT_EQ(world.log().lines().back(),
            "LevelGenerator: no course built: needs origin and at least 5 block templates, has 4");
}

// ---- Next level -----------------------------------------------------------

TEST_F(LevelGeneratorTest, NextLevelRaisesSavesAndLogsTheCounter) {
  Course course(world);
  LevelGenerator* g = course.make();
  g->lastAmount = 7;
  g->Play();
  // The triple path also ends the level: it logs the watched advert, pays three times the reward
  // and then moves on, which is why the counter rises without a call to NextLevel().
  g->duplicateDiamonds();
  EXPECT_FLOAT_EQ(course.music->volume, 0.6f);  // back to the volume found at creation
  // Until a frame ends the old course is still in the container, and this test looks at what
  // remains afterwards.
  world.frame(0.02);
  EXPECT_EQ(g->CurrentLevel, 1);
  EXPECT_EQ(world.prefs().getInt("LEVEL"), 1);
  EXPECT_EQ(g->lastAmount, 0);
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"New_User/Users", "AdRewardedDuplicateCoins/Watched",
                                                    "LevelCompleted_11/Level"}));
  EXPECT_EQ(course.caption->text, "Level 2");
  EXPECT_EQ(course.current->text, "2");
  EXPECT_EQ(course.next->text, "3");
  EXPECT_EQ(course.named("Block").size(), 2u);  // the old course is gone, the new one is there
  // Nine more raise the counter from 1 to 10. The event name is the new counter followed by a 1,
  // so 1 gives "LevelCompleted_11" and 10 gives "LevelCompleted_101".
  for (int i = 0; i < 9; ++i) g->NextLevel();
  EXPECT_EQ(eventNames().back(), "LevelCompleted_101/Level");
  EXPECT_EQ(world.prefs().getInt("LEVEL"), 10);
}

// The reward and the new counter reach storage in one write, so no crash can
// leave the reward paid with the old counter (paid again at the next start).
TEST_F(LevelGeneratorTest, NextLevelSavesTheRewardAndTheCounterTogether) {
  // Replaces the storage step with one that copies the complete set of values at each write, so
  // the test sees how many writes there were and what each contained.
  struct Recording : engine::Prefs {
    std::vector<std::map<std::string, Value>> writes;
    std::string persist() override {
      writes.push_back(values_);
      return "";
    }
  } prefs;
  world.setPrefs(&prefs);
  prefs.setInt("GAMEMONEY", 100);
  prefs.setInt("LEVEL", 4);
  game::Store::m_diamondsAmount = 0;
  Course course(world);
  auto* wallet = world.create("Wallet")->add<game::Store>();
  LevelGenerator* g = course.make([&](LevelGenerator& lg) { lg.store = wallet; });
  // Setting the values and building the course may write too; clearing here leaves the writes of
  // the level change.
  prefs.writes.clear();
  g->lastAmount = 30;
  g->NextLevel();
  ASSERT_EQ(prefs.writes.size(), 1u);
  // 100 saved plus a reward of 30. The saved amount counts even though the shared total was set to
  // 0, so the wallet reads it when it is created.
  EXPECT_EQ(prefs.writes[0].at("GAMEMONEY"), engine::Prefs::Value(130));
  EXPECT_EQ(prefs.writes[0].at("LEVEL"), engine::Prefs::Value(5));
  // The recording storage is a local of this test and ends before the fixture's world does, so the
  // world must let go of it first.
  world.setPrefs(nullptr);
}

TEST_F(LevelGeneratorTest, TheCounterStopsAtItsLimit) {
  world.prefs().setInt("LEVEL", LevelGenerator::kMaxLevel - 1);
  game::Store::m_diamondsAmount = 0;
  Course course(world);
  auto* wallet = world.create("Wallet")->add<game::Store>();
  LevelGenerator* g = course.make([&](LevelGenerator& lg) { lg.store = wallet; });
  // The first call reaches the limit and the second must stay there; the captions can then still
  // add up to 2 without leaving the int range that the limit protects.
  g->NextLevel();
  g->NextLevel();
  EXPECT_EQ(world.prefs().getInt("LEVEL"), LevelGenerator::kMaxLevel);
  EXPECT_EQ(course.next->text, std::to_string(LevelGenerator::kMaxLevel + 2));
  // Doubling this amount still fits in an int but tripling it does not, so plain int arithmetic
  // would overflow. The payment has to stop at INT_MAX instead.
  g->lastAmount = INT_MAX / 2;
  g->duplicateDiamonds();  // the tripled reward is held at the int range
  EXPECT_EQ(game::Store::m_diamondsAmount, INT_MAX);
}

TEST_F(LevelGeneratorTest, ReviewRewardPaysFiveHundredAndHidesTheControlForGood) {
  Course course(world);
  game::Store::m_diamondsAmount = 0;
  auto* wallet = world.create("Wallet")->add<game::Store>();
  auto* sound = world.create("MoneySound")->add<engine::SoundSource>();
  sound->clip = world.assets().add<engine::SoundClip>("coin");
  LevelGenerator* g = course.make([&](LevelGenerator& lg) {
    lg.store = wallet;
    lg.moneySound = sound;
  });
  g->getReview();
  // The reward comes two seconds after the tap. This frame stops at 1 s, and the next brings the
  // total to 2.1 s, just past the wait.
  world.frame(1.0);
  g->getReview();  // a second tap while the first waits pays nothing more
  EXPECT_TRUE(course.review->activeSelf());
  EXPECT_EQ(game::Store::m_diamondsAmount, 0);
  world.frame(1.1);
  // The saved mark keeps the control hidden at later starts, and it is set together with the
  // payment, not at the tap.
  EXPECT_EQ(world.prefs().getInt("reviewApp"), 1);
  EXPECT_FALSE(course.review->activeSelf());
  EXPECT_EQ(game::Store::m_diamondsAmount, 500);
  EXPECT_EQ(world.prefs().getInt("GAMEMONEY"), 500);
  EXPECT_EQ(sound->playCount(), 1);
  // With the mark set, another tap followed by the full wait must not pay a second time.
  g->getReview();
  world.frame(2.1);
  EXPECT_EQ(game::Store::m_diamondsAmount, 500);
}

TEST_F(LevelGeneratorTest, InterstitialsBetweenLevelsWaitForTheThirdLevelUnlessRemoteConfigAllows) {
  // Counters 0 and 1 are the first two levels, where an interstitial is asked for only if the
  // remote value is 1; from counter 2 on it is asked for even with 0.
  struct Case {
    int level;
    int remoteFirstLevels;
    bool asks;
  };
  for (const Case c :
       {Case{0, 0, false}, Case{1, 0, false}, Case{0, 1, true}, Case{1, 1, true}, Case{2, 0, true}, Case{7, 0, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", remote " + std::to_string(c.remoteFirstLevels));
    engine::World w;
    Course course(w);
    w.create("RemoteConfig")->add<game::RemoteConfig>()->VALUE_Show_Interstitial_On_FirstLevels = c.remoteFirstLevels;
    auto* inter = w.create("Interstitial")->add<game::Interstitial>();
    inter->secondsToShow = 30;  // a request finds the whole interval elapsed
    w.create("Manager")->add<game::AdmobManager>();
    LevelGenerator* g = course.make();
    // Set directly after the course is built, so the decision is tested on the counter alone and
    // the saved level plays no part.
    g->CurrentLevel = c.level;
    g->ShowInterstitialAvoidReview();
    // A request is recognised by its trace: offestTime equals the 30 seconds set above. In the
    // cases without a request it must hold another value.
    EXPECT_EQ(inter->offestTime == 30, c.asks);
  }
}

TEST_F(LevelGeneratorTest, SubmitFirebaseEventLogsTheGivenName) {
  Course course(world);
  LevelGenerator* g = course.make();
  const engine::ComponentType* type = engine::Registry::instance().find("LevelGenerator");
  // Called by name through the registered type, as scene data would do it, so the test also covers
  // the registration and the passing of the string argument.
  type->op("SubmitFirebaseEvent")->invoke(*g, std::string("Settings_Open"));
  EXPECT_EQ(eventNames().back(), "Settings_Open/Events");
}

}  // namespace
