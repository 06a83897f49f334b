#include "game/economy/Store.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/world.h"
#include "engine/ui/text.h"

using game::Store;

namespace {

struct StoreTest : ::testing::Test {
  void SetUp() override {
    engine::Registry::instance().add<Store>();
    Store::m_diamondsAmount = 0;
  }
  // A wallet with both labels and the colour panel, as the scene has it,
  // woken once its fields are set.
  Store* wakeNow() {
    Store* store = nullptr;
    {
      engine::World::BuildScope scope(world);
      engine::SceneObject* o = world.create("Wallet");
      store = o->add<Store>();
      store->text = world.create("Label", o)->add<engine::Text>();
      store->text2 = world.create("Label2", o)->add<engine::Text>();
      panel = world.create("ColorModal");
      store->colorModalPanel = panel;
    }
    world.activate(store->object());
    return store;
  }
  static std::string label(const Store& s) { return s.text->text + "|" + s.text2->text; }
  engine::World world;
  engine::SceneObject* panel = nullptr;
};

TEST_F(StoreTest, FirstStartShowsZeroOnBothLabels) {
  Store* store = wakeNow();
  EXPECT_EQ(Store::m_diamondsAmount, 0);
  EXPECT_EQ(label(*store), "0|0");
  EXPECT_FALSE(world.prefs().hasKey("GAMEMONEY"));  // waking writes nothing
}

TEST_F(StoreTest, WakingReloadsTheSavedBalance) {
  world.prefs().setInt("GAMEMONEY", 1234);
  Store::m_diamondsAmount = 7;  // a stale value from an earlier scene
  Store* store = wakeNow();
  EXPECT_EQ(Store::m_diamondsAmount, 1234);
  EXPECT_EQ(label(*store), "1234|1234");
}

TEST_F(StoreTest, SetMoneyAddsSavesAndShows) {
  struct Case {
    int start, amount, after;
  } cases[] = {
      {0, 7, 7},                    // a level reward
      {500, -500, 0},               // a purchase of exactly the balance
      {21, -30, -9},                // no refusal: callers check affordability
      {INT_MAX - 5, 10, INT_MAX},   // held at the top instead of wrapping negative
      {INT_MIN + 5, -10, INT_MIN},  // and at the bottom
      {INT_MAX, INT_MIN, -1},       // in range: plain arithmetic
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.amount));
    world.prefs().setInt("GAMEMONEY", c.start);
    Store* store = wakeNow();
    store->setMoney(c.amount);
    EXPECT_EQ(Store::m_diamondsAmount, c.after);
    EXPECT_EQ(world.prefs().getInt("GAMEMONEY"), c.after);
    EXPECT_EQ(label(*store), std::to_string(c.after) + "|" + std::to_string(c.after));
  }
}

TEST_F(StoreTest, TwoCallsInOneFrameBothCount) {
  Store* store = wakeNow();
  world.frame(0.02);
  store->setMoney(21);
  store->setMoney(-20);
  EXPECT_EQ(world.prefs().getInt("GAMEMONEY"), 1);  // saved at once, before the frame ends
  world.frame(0.02);
  EXPECT_EQ(Store::m_diamondsAmount, 1);
  EXPECT_EQ(label(*store), "1|1");
}

TEST_F(StoreTest, ColourPanelHidesOneTenthOfASecondAfterEachWake) {
  wakeNow();
  EXPECT_TRUE(panel->activeSelf());
  world.frame(0.05);
  EXPECT_TRUE(panel->activeSelf());
  world.frame(0.05);
  world.frame(0.01);
  EXPECT_FALSE(panel->activeSelf());

  world.prefs().setInt("GAMEMONEY", 40);
  wakeNow();  // a second wallet, as after a scene reload
  EXPECT_EQ(Store::m_diamondsAmount, 40);
  EXPECT_TRUE(panel->activeSelf());  // its own panel, active as loaded
  for (int i = 0; i < 6; ++i) world.frame(0.02);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(StoreTest, SetMoneyIsBoundByName) {
  Store* store = wakeNow();
  const engine::ComponentType* type = engine::Registry::instance().find("Store");
  ASSERT_NE(type, nullptr);
  type->op("setMoney")->invoke(*store, 500);
  EXPECT_EQ(world.prefs().getInt("GAMEMONEY"), 500);
}

}  // namespace
