// The character store screen of the main scene, tapped as a player taps it.
#include "game/economy/StoreButton.h"

#include <algorithm>

#include "engine/media/material.h"
#include "engine/media/skinned_mesh_renderer.h"
#include "engine/media/sound_source.h"
#include "engine/ui/text.h"
#include "game/economy/ViewCharacter.h"
#include "tests/game/economy/main_scene_fixture.h"

using game::Player;
using game::Store;
using game::ViewCharacter;

namespace {

const char* kHats = "UI/StorePanel/Hats/";
const char* kColors = "UI/StorePanel/Colors/";

struct StoreScreenTest : economy_test::MainSceneWorld {
  void openStore() {
    tap("UI/MenuPanel/ShopButton");
    ASSERT_TRUE(shown("UI/StorePanel"));
  }
  bool locked(const std::string& item) { return shown(item + "/Lock"); }
  std::string price(const std::string& item) { return at<engine::Text>(item + "/Lock/PriceTag/Price")->text; }
  void buy(const std::string& item) { tap(item + "/Tap"); }
  const engine::SceneObject* previewHat() {
    const engine::SceneObject* worn = nullptr;
    for (const auto& hat : find("StoreStage/Turntable/Hats")->children())
      if (hat->activeSelf()) {
        EXPECT_FALSE(worn) << "two hats on the preview";
        worn = hat.get();
      }
    return worn;
  }
  int purchaseEvents() const {
    const auto all = events();
    return static_cast<int>(std::count(all.begin(), all.end(), "InGameItemPurchased/Purchases"));
  }
  const engine::Material* previewColor() {
    return at<engine::SkinnedMeshRenderer>("StoreStage/Turntable/Body")->material;
  }
};

TEST_F(StoreScreenTest, FreshInstallOwnsItemZeroOfEachKindAndLocksTheRestAt500) {
  start();
  openStore();
  for (const char* kind : {kHats, kColors}) {
    for (int i = 0; i < 6; ++i) {
      const std::string item = std::string(kind) + (kind == kHats ? "Hat" : "Color") + std::to_string(i);
      SCOPED_TRACE(item);
      EXPECT_EQ(locked(item), i != 0);
      if (i != 0) { EXPECT_EQ(price(item), "500"); }
    }
  }
  EXPECT_EQ(prefs.getInt("hat0"), 1);
  EXPECT_EQ(prefs.getInt("color0"), 1);
  EXPECT_FALSE(prefs.hasKey("hat1"));
  EXPECT_TRUE(shown("UI/MoneyBoard"));  // the balance stays in view
  EXPECT_EQ(previewHat()->name, "Cap");
}

TEST_F(StoreScreenTest, ALockedItemIsBoughtWithExactly500AndRefusedWith499) {
  struct Case {
    int balance;
    bool bought;
  } cases[] = {{500, true}, {499, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    prefs = engine::MemoryPrefs(&prefsLog);
    prefs.setInt("GAMEMONEY", c.balance);
    start();
    openStore();
    const std::string item = std::string(kHats) + "Hat2";
    buy(item);
    EXPECT_EQ(Store::m_diamondsAmount, c.bought ? 0 : c.balance);
    EXPECT_EQ(prefs.getInt("GAMEMONEY"), c.bought ? 0 : c.balance);
    EXPECT_EQ(prefs.getInt("hat2"), c.bought ? 1 : 0);
    EXPECT_EQ(locked(item), !c.bought);
    EXPECT_EQ(Player::M_HAT, c.bought ? 2 : 0);  // bought items are worn at once
    EXPECT_EQ(prefs.getInt("playerhat"), c.bought ? 2 : 0);
    EXPECT_EQ(previewHat()->name, c.bought ? "Crown" : "Cap");
    EXPECT_EQ(at<engine::SoundSource>(item)->isPlaying(), c.bought);
    EXPECT_EQ(purchaseEvents(), c.bought ? 1 : 0);
    EXPECT_EQ(count("Comprado"), c.bought ? 1 : 0);
  }
}

TEST_F(StoreScreenTest, WearingAnOwnedItemAgainIsFreeAndAHatLeavesTheColour) {
  prefs.setInt("GAMEMONEY", 1200);
  start();
  openStore();
  buy(std::string(kColors) + "Color3");
  buy(std::string(kHats) + "Hat4");
  ASSERT_EQ(Store::m_diamondsAmount, 200);
  EXPECT_EQ(Player::M_COLOR, 3) << "a hat does not change the colour";
  EXPECT_EQ(previewColor()->name, "BottleGold");
  EXPECT_EQ(previewHat()->name, "Beanie");

  buy(std::string(kHats) + "Hat0");      // owned from the start
  buy(std::string(kColors) + "Color3");  // owned since it was bought
  EXPECT_EQ(Store::m_diamondsAmount, 200);
  EXPECT_EQ(purchaseEvents(), 2) << "only the two purchases are logged";
  EXPECT_EQ(Player::M_HAT, 0);
  EXPECT_EQ(Player::M_COLOR, 3);
  EXPECT_EQ(previewHat()->name, "Cap");

  // The runner wears the choice from its next creation: the next start of the app.
  start();
  EXPECT_TRUE(shown("Runner/Body/Base/Mid/Neck/Hats/Cap"));
  EXPECT_EQ(at<engine::SkinnedMeshRenderer>("Runner/Body")->material->name, "BottleGold");
  openStore();
  EXPECT_FALSE(locked(std::string(kColors) + "Color3")) << "ownership is saved";
}

// A damaged or older save may hold a number the lists do not have: the
// runner and the preview wear item 0, and the save reports it once.
TEST_F(StoreScreenTest, ASavedNumberOutsideTheListsShowsItemZeroAndIsLoggedOnce) {
  prefs.setInt("playerhat", 17);
  prefs.setInt("playercolor", -2);
  start();
  openStore();  // every item refreshes the preview as it wakes
  EXPECT_EQ(previewHat()->name, "Cap");
  EXPECT_EQ(previewColor()->name, "BottleGreen");
  EXPECT_TRUE(shown("Runner/Body/Base/Mid/Neck/Hats/Cap"));
  EXPECT_EQ(count("Preferences: saved \"playerhat\" is 17, outside 0 to 5; reading it as absent"), 1);
  EXPECT_EQ(count("Preferences: saved \"playercolor\" is -2, outside 0 to 5; reading it as absent"), 1);

  // A number the runner has but a shorter preview list lacks shows item 0 there.
  auto* preview = at<ViewCharacter>("StoreStage/Turntable");
  ASSERT_TRUE(preview);
  preview->HATS.resize(2);
  Player::M_HAT = 4;
  preview->Change();
  preview->Change();
  EXPECT_EQ(previewHat()->name, "Cap");
  EXPECT_EQ(count("ViewCharacter: hat 4 is not in the list of 2; showing hat 0"), 1);
}

}  // namespace
