// The chest room of the main scene: its prize table, keys, payments and end controls.
#include <gtest/gtest.h>

#include <map>

#include "engine/media/sound_clip.h"
#include "engine/media/sound_source.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/economy/Chest.h"
#include "game/economy/ChestRewardController.h"
#include "game/level/GoToPointAutomatic.h"
#include "tests/game/economy/main_scene_fixture.h"

using game::Chest;
using game::ChestRewardController;
using game::Store;

namespace {

// The draw has 80 equal shares: one for each value from 1 to 74 and six for 200. In 40000 draws
// that means about 3000 jackpots (0.075) and about 500 of any other value (0.0125). The fixed seed
// makes the counts repeatable, so the tolerances cannot fail at random.
TEST(ChestPrizes, OneToSeventyFourOrTheJackpotWithItsShareAndSound) {
  engine::World world;
  world.random().reseed(11);
  engine::SceneObject* o = world.create("Chest");
  auto* sound = o->add<engine::SoundSource>();
  Chest* chest = o->add<Chest>();
  chest->text = world.create("Prize", o)->add<engine::Text>();
  engine::SoundClip own, special;
  chest->special = &special;
  std::map<int, int> seen;
  constexpr int kDraws = 40000;
  for (int i = 0; i < kDraws; ++i) {
    // A jackpot leaves the special clip in the source, so the chest's own clip is put back before
    // each draw.
    sound->clip = &own;
    chest->selectRandomReward();
    ++seen[chest->m_reward];
    ASSERT_EQ(chest->text->text, std::to_string(chest->m_reward));
    ASSERT_EQ(sound->clip, chest->m_reward == 200 ? &special : &own);
  }
  EXPECT_EQ(seen.size(), 75u) << "every value from 1 to 74, and 200";
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(std::prev(seen.end(), 2)->first, 74);
  // operator[] adds a missing key, so these lookups come after the checks on the map's size and
  // ends.
  EXPECT_NEAR(double(seen[200]) / kDraws, 6.0 / 80, 0.005);
  EXPECT_NEAR(double(seen[74]) / kDraws, 1.0 / 80, 0.003);
}

struct ChestRoomTest : economy_test::MainSceneWorld {
  ChestRewardController* room = nullptr;
  void SetUp() override {
    MainSceneWorld::SetUp();
    // Set before start() so the wallet opens with 10; the expected totals below count from it.
    prefs.setInt("GAMEMONEY", 10);
    start();
    find("UI/ChestRoomPanel")->setActive(true);  // as the slot bar opens it on the fourth win
    room = at<ChestRewardController>("UI/ChestRoomPanel");
    frames(1);  // the chests draw their prizes
  }
  // Built from the room's current grid, so after the machine is replaced the same call leads to
  // the new chests.
  std::string chestPath(int i) { return room->grid->path() + "/Chest" + std::to_string(i); }
  Chest& chest(int i) { return *at<Chest>(chestPath(i)); }
  int keysShown() {
    int n = 0;
    for (const auto& key : room->keysImages) n += key->enabled();
    return n;
  }
  size_t flying() {
    size_t n = 0;
    // An object already marked for destruction is left out, so a diamond that has landed stops
    // counting at once.
    world->forEachObject(
        [&](engine::SceneObject& o) { n += o.get<game::GoToPointAutomatic>() && !o.markedForDestruction(); });
    return n;
  }
};

TEST_F(ChestRoomTest, ThreeKeysOpenThreeChestsThenTheEndControlsShow) {
  EXPECT_EQ(room->keys, 3);
  EXPECT_EQ(keysShown(), 3);
  EXPECT_TRUE(shown("UI/MoneyBoard"));
  EXPECT_FALSE(shown("UI/ChestRoomPanel/MoreKeysButton"));
  EXPECT_FALSE(shown("UI/ChestRoomPanel/NoThanksButton"));
  int expected = 10;
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    // The count before the tap is also the index of the first pulse the tap adds, which is the one
    // checked for 50 ms.
    const size_t pulses = vibrator->pulses().size();
    tap(chestPath(i));
    expected += chest(i).m_reward;
    EXPECT_EQ(Store::m_diamondsAmount, expected) << "the whole prize at once";
    EXPECT_EQ(room->keys, 3 - i);
    EXPECT_EQ(keysShown(), 3 - i);
    EXPECT_TRUE(shown(chestPath(i) + "/Opened"));
    EXPECT_EQ(at<engine::Text>(chestPath(i) + "/Opened/Prize")->text, std::to_string(chest(i).m_reward));
    ASSERT_GT(vibrator->pulses().size(), pulses);
    EXPECT_EQ(vibrator->pulses()[pulses].milliseconds, 50);
    EXPECT_EQ(shown("UI/ChestRoomPanel/NoThanksButton"), i == 3);
    EXPECT_EQ(shown("UI/ChestRoomPanel/MoreKeysButton"), i == 3);
  }
  frames(10);
  EXPECT_EQ(flying(), 30u) << "ten diamonds per chest, whatever the prize";
  EXPECT_EQ(prefs.getInt("GAMEMONEY"), expected);

  // No key left: a chest does nothing, not even a sound.
  at<engine::SoundSource>(chestPath(4))->stop();
  // Open() is called directly, so the refusal must come from the chest and not from a tap that
  // missed. The sound was stopped first, so one playing now could only have been started
  // afterwards.
  world->find(chestPath(4))->get<Chest>()->Open();
  frames(2);
  EXPECT_EQ(Store::m_diamondsAmount, expected);
  EXPECT_FALSE(shown(chestPath(4) + "/Opened"));
  EXPECT_FALSE(at<engine::SoundSource>(chestPath(4))->isPlaying());

  tap("UI/ChestRoomPanel/NoThanksButton");
  EXPECT_FALSE(shown("UI/ChestRoomPanel"));
  EXPECT_FALSE(shown("UI/MoneyBoard"));
  // Diamonds in flight outlive the closed panel; these frames give them time to land.
  frames(120);
  EXPECT_EQ(flying(), 0u) << "the diamonds landed and removed themselves";
}

// The prize is not drawn again: with a reward of 40, the wallet goes from 10 to 90 and the keys
// from 3 to 1.
TEST_F(ChestRoomTest, AnOpenedChestOpenedAgainSpendsAKeyAndPaysAgain) {
  tap(chestPath(5));
  tap(chestPath(5));
  EXPECT_EQ(room->keys, 1);
  EXPECT_EQ(Store::m_diamondsAmount, 10 + 2 * chest(5).m_reward);
}

TEST_F(ChestRoomTest, MoreKeysDiscardTheMachineAndBuildANewOneWithThreeKeys) {
  tap(chestPath(1));
  const engine::SceneObject* old = room->grid.get();
  // Taken before the machine is replaced, while the path still leads to the old chest. A Ref turns
  // empty once its object is gone, so it can be tested after the frames below, when a plain
  // pointer would dangle.
  engine::Ref<engine::SceneObject> unopened = world->find(chestPath(2));
  room->GetMoreKeys();
  EXPECT_NE(room->grid.get(), old);
  EXPECT_TRUE(unopened->markedForDestruction()) << "unopened chests go with their machine";
  EXPECT_EQ(room->keys, 3);
  EXPECT_EQ(keysShown(), 3);
  EXPECT_TRUE(shown("UI/ChestRoomPanel"));
  EXPECT_TRUE(shown("UI/MoneyBoard"));
  EXPECT_FALSE(shown("UI/ChestRoomPanel/NoThanksButton"));
  frames(2);
  EXPECT_FALSE(unopened);
  const auto all = events();
  EXPECT_EQ(std::count(all.begin(), all.end(), "AdRewardedMoreKeys/Watched"), 1);
}

}  // namespace
