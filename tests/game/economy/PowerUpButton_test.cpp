// The power-up upgrades screen of the main scene, and what an upgrade does in play.
#include "game/economy/PowerUpButton.h"

#include "engine/ui/text.h"
#include "tests/game/economy/main_scene_fixture.h"

using game::PowerUpButton;
using game::Store;

namespace {

const char* kSips = "UI/UpgradesPanel/Sips";  // starting price 300

struct UpgradesTest : economy_test::MainSceneWorld {
  void open() { tap("UI/MenuPanel/UpgradesButton"); }
  PowerUpButton& sips() { return *at<PowerUpButton>(kSips); }
  std::string label() { return at<engine::Text>(std::string(kSips) + "/PriceTag/Price")->text; }
  // A tap, then the purchase one frame on and its squeeze.
  void buy() {
    tap(kSips);
    frames(20);
  }
};

TEST_F(UpgradesTest, ThePriceRisesBy75PerLevelAcrossRestartsAndTheSixthHidesItForGood) {
  prefs.setInt("GAMEMONEY", 100000);
  start();
  open();
  EXPECT_EQ(label(), "300");
  const int prices[] = {300, 375, 450, 525, 600, 675};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    if (k == 3) {  // a restart keeps the count and the price
      start();
      open();
      EXPECT_EQ(label(), "525");
    }
    const int before = Store::m_diamondsAmount;
    buy();
    EXPECT_EQ(Store::m_diamondsAmount, before - prices[k]);
    EXPECT_EQ(prefs.getInt("upgradeSips"), k + 1);
    EXPECT_EQ(prefs.getInt("upgradeSipsPrice"), prices[k] + 75);
  }
  EXPECT_FALSE(shown(kSips));
  EXPECT_EQ(100000 - Store::m_diamondsAmount, 6 * 300 + 1125);
  start();
  open();
  EXPECT_FALSE(shown(kSips)) << "hidden after a restart too";
  EXPECT_TRUE(shown("UI/UpgradesPanel/HeadStart"));
}

TEST_F(UpgradesTest, ATapTheWalletCannotPayIsIgnored) {
  prefs.setInt("GAMEMONEY", 299);
  start();
  open();
  buy();
  EXPECT_EQ(Store::m_diamondsAmount, 299);
  EXPECT_FALSE(prefs.hasKey("upgradeSips"));
  EXPECT_EQ(label(), "300");
}

TEST_F(UpgradesTest, TheSqueezeTweensDepthToZeroInBothHalves) {
  prefs.setInt("GAMEMONEY", 1000);
  start();
  open();
  const engine::Vec3 s = find(kSips)->localScale();
  tap(kSips);
  frames(1);  // the purchase happened; the first half is under way
  const float half = sips().animSpeed;
  frames(static_cast<int>(half * 60) + 1);
  const engine::Vec3 squeezed = find(kSips)->localScale();
  EXPECT_NEAR(squeezed.x, s.x - sips().scale, 1e-4);
  EXPECT_NEAR(squeezed.y, s.y - sips().scale, 1e-4);
  EXPECT_NEAR(squeezed.z, 0, 1e-4);
  frames(static_cast<int>(half * 60) + 2);
  EXPECT_NEAR(find(kSips)->localScale().x, s.x, 1e-4);
  EXPECT_NEAR(find(kSips)->localScale().z, 0, 1e-4);

  // A long frame just after the purchase (a hitch) ends the first wait before its half began;
  // the button still comes back to its own size instead of growing for good.
  tap(kSips);
  frames(1);
  frames(1, 0.3);
  frames(60);
  EXPECT_NEAR(find(kSips)->localScale().x, s.x, 1e-4);
  EXPECT_NEAR(find(kSips)->localScale().y, s.y, 1e-4);
}

// The development switch: every wake zeroes both keys, the price is 0 and never rises.
TEST_F(UpgradesTest, TheResetSwitchZeroesTheKeysAndKeepsThePriceAtZero) {
  prefs.setInt("GAMEMONEY", 50);
  prefs.setInt("upgradeSips", 4);
  prefs.setInt("upgradeSipsPrice", 600);
  start();
  sips().reset = true;
  open();
  EXPECT_EQ(prefs.getInt("upgradeSips"), 0);
  EXPECT_EQ(prefs.getInt("upgradeSipsPrice"), 0);
  EXPECT_EQ(sips().price, 0);
  buy();
  buy();
  EXPECT_EQ(Store::m_diamondsAmount, 50) << "free";
  EXPECT_EQ(prefs.getInt("upgradeSips"), 2);
  EXPECT_EQ(sips().price, 0);
  EXPECT_EQ(prefs.getInt("upgradeSipsPrice"), 0);
}

TEST_F(UpgradesTest, ADamagedSaveCannotMakeAnUpgradePayTheBuyer) {
  prefs.setInt("GAMEMONEY", 1000);
  prefs.setInt("upgradeSips", 2);
  prefs.setInt("upgradeSipsPrice", -400);
  start();
  open();
  EXPECT_EQ(label(), "450") << "the price rule stands in for the damaged price";
  EXPECT_EQ(count("PowerUpButton: saved upgradeSipsPrice -400 is negative"), 1);
}

// Each upgrade level gives the run a little more soda: at the start, or per pickup.
TEST_F(UpgradesTest, HeadStartFillsTheBottleWhenARunStarts) {
  struct Case {
    int levels;
    int soda;
  } cases[] = {{0, 0}, {1, 10}, {6, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    prefs = engine::MemoryPrefs(&prefsLog);
    prefs.setInt("upgradeStart", c.levels);
    start();
    tap("UI/MenuPanel/PlayButton");
    frames(1);
    EXPECT_EQ(at<engine::Text>("Runner/SodaLabel")->text, std::to_string(c.soda));
  }
}

}  // namespace
