/*
 * Plays the level-complete sequences: slots filling over several wins, the chest opening, the
 * buttons appearing in turn, the reward being paid and the diamonds bursting out. The fixture
 * wires a controller by hand inside a build scope, so it does not wake and its state comes from
 * the tests rather than from saved values. Tests call win(), NextLevel(), duplicateDiamonds() or
 * gnerate(), then step 0.01 s frames with at() or frames() and look at the scene, the stored
 * values and the recorded pulses.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/media/picture.h"
#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"
#include "engine/services/vibrator.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/economy/Store.h"
#include "game/economy/Vibration.h"
#include "game/level/GoToPointAutomaticCustom.h"
#include "game/level/LevelGenerator.h"

using engine::SceneObject;
using engine::Vec3;
using game::LevelGenerator;

namespace {

// The level-complete panel, the slot bar and the reward diamonds around a
// controller that never builds a course.
struct SlotBarTest : ::testing::Test {
  void SetUp() override {
    engine::Registry::instance().add<game::GoToPointAutomaticCustom>();
    engine::Registry::instance().add<engine::RectTransform>();
    // This switch and the wallet amount are shared by the whole process, so they are reset here to
    // keep one test from affecting the next.
    game::Vibration::doVibration = true;
    game::Store::m_diamondsAmount = 0;
    world.services().set<engine::Vibrator>(&vibrator);
    auto& assets = world.assets();
    unlocked = assets.add<engine::Picture>("unlocked");
    locked = assets.add<engine::Picture>("locked");
    open = assets.add<engine::Picture>("open");
    closed = assets.add<engine::Picture>("closed");
    engine::SoundClip* ding = assets.add<engine::SoundClip>("ding");

    engine::World::BuildScope scope(world);
    SceneObject* o = world.create("Level");
    // Takes child index 0 so that the burst object created next gets index 1, the place the
    // controller looks in.
    world.create("Board", o);
    second = world.create("Burst", o);  // child 1: shown by every diamond pass
    second->setActive(false);
    level = o->add<LevelGenerator>();
    level->Audio = o->add<engine::SoundSource>();
    level->Audio->clip = ding;
    level->spriteUnlocked = unlocked;
    level->spriteLocked = locked;
    level->openChest = open;
    level->closedChest = closed;
    SceneObject* ui = world.create("Canvas");
    for (int i = 0; i < 3; ++i) {
      auto* slot = world.create("Slot" + std::to_string(i), ui)->add<engine::Image>();
      slot->picture = locked;
      level->imageUnlockSlots.emplace_back(slot);
    }
    level->chestIcon = world.create("Chest", ui);
    level->chestIcon->setLocalScale({1, 1, 1});
    // The chest picture must be the icon's first child; chest() reads it back from index 0.
    world.create("Picture", level->chestIcon.get())->add<engine::Image>()->picture = closed;
    level->chestRewardPanel = world.create("ChestRoom", ui);
    level->chestRewardPanel->setActive(false);
    level->continueBtn = world.create("Continue", ui);
    // The two buttons get scales other than 1, so the tests can see that a pop returns to the
    // object's own size and not to a fixed one.
    level->continueBtn->setLocalScale({1.5f, 1.5f, 1});
    level->duplicateBtn = world.create("Triple", ui);
    level->duplicateBtn->setLocalScale({2, 2, 1});
    level->moneyBoard = world.create("MoneyBoard", ui);
    level->lastAmountText = world.create("Reward", ui)->add<engine::Text>();
    level->lastAmountDuplicatedText = world.create("Tripled", ui)->add<engine::Text>();
    level->music = world.create("Music")->add<engine::SoundSource>();
    level->store = world.create("Wallet")->add<game::Store>();

    level->overAll = world.create("OverAll", ui);
    level->overAll->setPosition({540, 960, 0});
    SceneObject* centre = world.create("Center", level->overAll.get());
    centre->setLocalPosition({0, 100, 0});
    level->center = centre->add<engine::RectTransform>();
    SceneObject* gem = world.createTemplate("Diamond");
    gem->add<engine::RectTransform>();
    gem->add<game::GoToPointAutomaticCustom>();  // a template names no live target
    level->diamond.object = gem;
  }

  // Relative to the present moment, whereas at() takes an absolute time; a test that calls win()
  // first thing can therefore read at() times as seconds since the win.
  void frames(double seconds) { at(world.time().time + seconds); }
  void at(double time) {  // game time since the fixture began
    while (world.time().time + 1e-9 < time) world.frame(0.01);
  }
  std::vector<engine::Picture*> slots() const {
    std::vector<engine::Picture*> out;
    for (const auto& s : level->imageUnlockSlots) out.push_back(s->picture);
    return out;
  }
  engine::Picture* chest() const { return level->chestIcon->getInChild<engine::Image>(0)->picture; }
  // Reduces the recorded pulses to their lengths, which tell the sources apart: 500 ms for a slot
  // or chest pop, 100 ms for an arriving diamond.
  std::vector<int> pulses() const {
    std::vector<int> out;
    for (const auto& p : vibrator.pulses()) out.push_back(p.milliseconds);
    return out;
  }

  engine::World world;
  engine::RecordingVibrator vibrator{&world.time().frameCount};
  engine::Picture *unlocked = nullptr, *locked = nullptr, *open = nullptr, *closed = nullptr;
  SceneObject* second = nullptr;
  LevelGenerator* level = nullptr;
};

TEST_F(SlotBarTest, FourWinsFillThreeSlotsThenOpenTheChestRoom) {
  using P = std::vector<engine::Picture*>;
  // Expected state once a win has settled. The sounds are a running total over the wins, and the
  // room stays true in the fifth row because nothing here closes it after the fourth.
  struct Win {
    int slotsAfter;
    P pictures;
    engine::Picture* chest;
    bool room;
    int sounds;
  } wins[] = {
      {1, P{unlocked, locked, locked}, closed, false, 1},
      {2, P{unlocked, unlocked, locked}, closed, false, 2},
      {3, P{unlocked, unlocked, unlocked}, closed, false, 3},
      {0, P{locked, locked, locked}, open, true, 3},  // no slot sound on the chest win
      {1, P{unlocked, locked, locked}, closed, true, 4},
  };
  int n = 0;
  for (const Win& w : wins) {
    SCOPED_TRACE(++n);
    level->win();
    // Checked before a frame has run: quitting during the animation would therefore not lose the
    // slot.
    EXPECT_EQ(world.prefs().getInt("SLOTS"), w.slotsAfter) << "written before any wait";
    // Longer than the whole reveal, which ends shortly after 2.1 s, so the next win does not
    // overlap it and no sequence should be left running.
    frames(2.5);
    EXPECT_EQ(level->unlockedSlotsValue, w.slotsAfter);
    EXPECT_EQ(slots(), w.pictures);
    EXPECT_EQ(chest(), w.chest);
    EXPECT_EQ(level->chestRewardPanel->activeSelf(), w.room);
    EXPECT_EQ(level->Audio->playCount(), w.sounds);
    EXPECT_EQ(world.runningSequences(*level, nullptr), 0);
  }
  EXPECT_EQ(pulses(), std::vector<int>(5, 500)) << "one pop per win";
}

TEST_F(SlotBarTest, FirstWinPopsSlotOneAndRevealsTheControlsInTurn) {
  level->lastAmount = 7;
  // Put on explicitly so that the check after win() shows the button being hidden.
  level->continueBtn->setActive(true);
  level->win();
  EXPECT_FLOAT_EQ(level->music->volume, 0.2f);
  EXPECT_FALSE(level->continueBtn->activeSelf());
  EXPECT_FALSE(level->duplicateBtn->activeSelf());
  EXPECT_FALSE(level->moneyBoard->activeSelf());
  EXPECT_EQ(level->lastAmountText->text, "7");
  // The second caption offers the tripled reward: 3 * 7 = 21.
  EXPECT_EQ(level->lastAmountDuplicatedText->text, "21");

  SceneObject& slot = level->imageUnlockSlots[0]->object();
  at(0.15);
  EXPECT_TRUE(pulses().empty());
  // Three quarters through the growth from 1 towards 1.4, so the slot should already be past 1.2.
  EXPECT_GT(slot.localScale().x, 1.2f);  // growing by 0.4 over 0.2 s
  at(0.25);
  EXPECT_EQ(pulses(), std::vector<int>{500}) << "when the growth completes";
  at(0.45);
  // Growth and return take 0.2 s each, so the pop is over at 0.4 s. It ends with x and y restored
  // and z at 0, a mark the restart test uses to tell a popped slot from an untouched one.
  EXPECT_EQ(slot.localScale(), Vec3(1, 1, 0));
  at(0.88);
  // The two samples at 0.88 and 0.92 bracket the expected moment of 0.9 s by two frames on each
  // side; the continue button is bracketed around 0.9 + 1.2 = 2.1 s in the same way.
  EXPECT_FALSE(level->duplicateBtn->activeSelf());
  at(0.92);  // 0.4 s pop + 0.5 s
  EXPECT_TRUE(level->duplicateBtn->activeSelf());
  at(1.05);
  EXPECT_EQ(level->duplicateBtn->localScale(), Vec3(2, 2, 0));
  at(2.08);
  EXPECT_FALSE(level->continueBtn->activeSelf());
  at(2.12);  // 1.2 s later
  EXPECT_TRUE(level->continueBtn->activeSelf());
  at(2.25);
  EXPECT_EQ(level->continueBtn->localScale(), Vec3(1.5f, 1.5f, 0));
  EXPECT_EQ(world.runningSequences(*level, nullptr), 0);
}

TEST_F(SlotBarTest, ARestartWithTwoSlotsShowsThemAtOnceAndPopsOnlyTheThird) {
  // The pictures are still locked while the value says two, as after a restart, so win() has to
  // bring the first two up to date before it pops the third.
  level->unlockedSlotsValue = 2;  // as read from "SLOTS" at creation
  level->win();
  EXPECT_EQ(slots(), (std::vector<engine::Picture*>{unlocked, unlocked, locked}));
  at(0.15);
  EXPECT_GT(level->imageUnlockSlots[2]->object().localScale().x, 1.2f);
  // z is still 1, which shows that the first slot was repainted without being popped.
  EXPECT_EQ(level->imageUnlockSlots[0]->object().localScale(), Vec3(1, 1, 1));
  at(2.5);
  EXPECT_EQ(slots(), (std::vector<engine::Picture*>{unlocked, unlocked, unlocked}));
  EXPECT_EQ(pulses(), std::vector<int>{500});
}

// Scene objects removed while a sequence waits are skipped, not touched.
TEST_F(SlotBarTest, ObjectsRemovedDuringTheSequencesAreSkipped) {
  level->win();
  at(0.1);  // slot 1 is popping, the sequence waits 0.4 s
  world.destroy(&level->imageUnlockSlots[0]->object());
  at(2.5);
  // The sound and the continue button come after the removed slot in the sequence, so they show
  // that the sequence ran on to its end.
  EXPECT_EQ(level->Audio->playCount(), 1);
  EXPECT_TRUE(level->continueBtn->activeSelf());

  level->gnerate();
  at(2.53);  // a few passes of the burst
  const size_t before = level->coins.size();
  // The burst has to be caught partway: with no diamonds yet, or with all ten out, removing the
  // centre would prove nothing.
  ASSERT_GT(before, 0u);
  ASSERT_LT(before, 10u);
  world.destroy(&level->center->object());
  const size_t lines = world.log().lines().size();
  at(2.7);
  // One more is tolerated for a diamond made before the removal takes effect. The burst must then
  // stop and report once, not once per remaining diamond.
  EXPECT_LE(level->coins.size(), before + 1) << "no diamond without a centre";
  EXPECT_EQ(world.log().lines().size(), lines + 1);
}

TEST_F(SlotBarTest, TheChestWinPopsTheChestAndShowsTheTripleControlHalfASecondLater) {
  // Three full slots make this the chest win, which empties the bar and opens the chest room.
  level->unlockedSlotsValue = 3;
  level->win();
  EXPECT_TRUE(level->chestRewardPanel->activeSelf());
  at(0.15);
  EXPECT_GT(level->chestIcon->localScale().x, 1.2f);
  at(0.25);
  EXPECT_EQ(pulses(), std::vector<int>{500});
  // Here the triple control waits 0.5 s from the win itself, not 0.4 + 0.5 s as after a slot pop,
  // so the samples bracket 0.5 s.
  at(0.48);
  EXPECT_FALSE(level->duplicateBtn->activeSelf());
  at(0.52);
  EXPECT_TRUE(level->duplicateBtn->activeSelf());
  EXPECT_EQ(level->chestIcon->localScale(), Vec3(1, 1, 0));
}

TEST_F(SlotBarTest, ContinuePaysTheRewardAndTheTriplePathThreeTimesIt) {
  struct Case {
    bool triple;
    int reward, paid;
  } cases[] = {{false, 7, 7}, {true, 7, 21}, {false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paid);
    // The wallet carries over from case to case, so the payment is measured as a difference: after
    // 7 and 21 it holds 28, and a reward of 0 must leave it there.
    const int before = game::Store::m_diamondsAmount;
    level->lastAmount = c.reward;
    if (c.triple) level->duplicateDiamonds();
    else level->NextLevel();
    EXPECT_EQ(game::Store::m_diamondsAmount - before, c.paid);
    EXPECT_EQ(world.prefs().getInt("GAMEMONEY"), game::Store::m_diamondsAmount);
    EXPECT_EQ(level->lastAmount, 0);
    // Lets the burst of this case finish before the next one starts another.
    frames(2);
  }
}

TEST_F(SlotBarTest, TenDiamondsFlyWhateverTheRewardAndPlayRemovesThem) {
  // A reward of 0 and one above ten both give ten diamonds; the number shown does not depend on
  // the amount paid.
  for (int reward : {0, 25}) {
    SCOPED_TRACE(reward);
    level->lastAmount = reward;
    level->NextLevel();
    EXPECT_EQ(level->coins.size(), 1u) << "the first in the same frame";
    EXPECT_TRUE(second->activeSelf());
    // The other nine follow in later frames, the last about 0.1 s after the start, while the
    // earliest arrival takes 0.8 s; at 0.2 s all ten are out and still flying.
    frames(0.2);
    ASSERT_EQ(level->coins.size(), 10u);
    for (const auto& coin : level->coins) {
      ASSERT_TRUE(coin);
      EXPECT_EQ(coin->parent(), level->overAll.get());
      EXPECT_EQ(coin->get<game::GoToPointAutomaticCustom>()->levelController, level);
      EXPECT_EQ(coin->get<game::GoToPointAutomaticCustom>()->objToGo, level->moneyBoard) << "flies to the money board";
    }
    level->Play();
    EXPECT_TRUE(level->coins.empty());
    // Play() empties the list at once, but the objects leave the world at the end of a frame, so
    // they are counted after one.
    world.frame(0.01);
    size_t left = 0;
    world.forEachObject([&](SceneObject& o) { left += o.name == "Diamond"; });
    EXPECT_EQ(left, 0u);
  }
}

TEST_F(SlotBarTest, DiamondsLeftAloneRemoveThemselves) {
  level->gnerate();
  frames(2.0);  // the last leaves 0.1 s after it starts plus at most 1.5 s
  // The list keeps its ten entries after the diamonds have gone; the references just turn empty,
  // so code that walks the list has to test them.
  for (const auto& coin : level->coins) EXPECT_FALSE(coin);
  EXPECT_EQ(pulses(), std::vector<int>(10, 100));
  EXPECT_EQ(world.system<engine::Tweens>().activeCount(), 0u);
}

}  // namespace
