// Every screen of the main scene on phone-shaped screens, with the ad banner
// along the bottom: each control shows whole, clear of the banner, of every
// other control and of the cards beside it, so a tap lands where it is meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/services/main_scene_ads.h"

namespace {

using engine::Rect;
using engine::SceneObject;

// Adds geometry checks and two more ways to reach a screen. These and the inherited ones take no
// arguments and return nothing, so a table can hold them all as member pointers.
struct ScreenLayoutTest : services_test::MainSceneWithAds {
  static constexpr float kGap = 8;  // pixels between a control and what it must keep clear of

  // Rectangles count as overlapping when they are less than kGap apart on both axes. With a ending
  // at x = 100, a b starting at 107 is too near (107 < 108), and one starting at 108 is clear.
  static bool overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x + kGap && b.min.x < a.max.x + kGap && a.min.y < b.max.y + kGap && b.min.y < a.max.y + kGap;
  }
  // Also true for the object itself, as the walk up the parents starts at o.
  static bool under(const SceneObject& o, const SceneObject& top) {
    for (const SceneObject* p = &o; p; p = p->parent())
      if (p == &top) return true;
    return false;
  }
  // For failure messages; the object must have a RectTransform. Positions are cut to whole pixels,
  // so a printed gap can differ from the compared one by less than a pixel.
  static std::string describe(const SceneObject& o) {
    const Rect r = o.get<engine::RectTransform>()->screenRect();
    return o.path() + " (" + std::to_string(int(r.min.x)) + ", " + std::to_string(int(r.min.y)) + ") to (" +
           std::to_string(int(r.max.x)) + ", " + std::to_string(int(r.max.y)) + ")";
  }
  void store() {
    menu();
    tap("UI/MenuPanel/ShopButton");
  }
  void upgrades() {
    menu();
    tap("UI/MenuPanel/UpgradesButton");
  }
  // The game's controls that a finger reaches at their centre (not the ad's own).
  std::vector<SceneObject*> controls() {
    std::vector<SceneObject*> reached;
    auto& ui = world->system<engine::Interface>();
    // Brings the layout up to date before rectangles are read and centres are probed.
    ui.layout();
    const SceneObject* overlay = world->find("AdsOverlay");
    world->forEachObject([&](SceneObject& o) {
      const auto* button = o.get<engine::Button>();
      const auto* rect = o.get<engine::RectTransform>();
      // A button covered at its centre is left out, as buttonAt() then returns something else.
      // That is not reported here; the test compares the result with the names it expects.
      if (button && rect && o.activeInHierarchy() && !(overlay && under(o, *overlay)) &&
          ui.buttonAt(rect->screenRect().center()) == button)
        reached.push_back(&o);
    });
    return reached;
  }
};

struct Screen {
  const char* name;
  void (ScreenLayoutTest::*reach)();
  std::vector<std::string> controls;  // the screen's own, reached at their centre
  std::vector<std::string> cards;     // shown panels the other controls keep clear of
};

// Runs six screens on two phone sizes, twelve rounds in all. Every way to reach a screen goes
// through menu(), so each round begins with a new start().
TEST_F(ScreenLayoutTest, ControlsKeepClearOfTheBannerAndOfEachOther) {
  const Screen screens[] = {
      {"menu",
       &ScreenLayoutTest::menu,
       {"UI/MenuPanel/PlayButton", "UI/MenuPanel/ShopButton", "UI/MenuPanel/UpgradesButton"},
       {}},
      {"store",
       &ScreenLayoutTest::store,
       {"UI/StorePanel/BackButton", "UI/StorePanel/Colors/Color4/Tap"},
       {"UI/StorePanel/Hats", "UI/StorePanel/Colors"}},
      {"upgrades", &ScreenLayoutTest::upgrades, {"UI/UpgradesPanel/BackButton", "UI/UpgradesPanel/HeadStart"}, {}},
      {"game over", &ScreenLayoutTest::crash, {"UI/GameOverPanel/ContinueButton", "UI/GameOverPanel/RetryButton"}, {}},
      {"level complete",
       &ScreenLayoutTest::win,
       {"UI/LevelCompletePanel/TripleButton", "UI/LevelCompletePanel/ContinueButton"},
       {}},
      {"chest room",
       &ScreenLayoutTest::spendTheKeys,
       {"UI/ChestRoomPanel/MoreKeysButton", "UI/ChestRoomPanel/NoThanksButton"},
       {"UI/ChestRoomPanel/PrizeMachine"}},
  };
  const engine::Vec2 phones[] = {{1080, 1920}, {1080, 2337}};
  for (const engine::Vec2 phone : phones)
    for (const Screen& screen : screens) {
      SCOPED_TRACE(std::string(screen.name) + " on " + std::to_string(int(phone.x)) + " x " +
                   std::to_string(int(phone.y)));
      // The loop variable hides the fixture's member, hence this->. The size must be set before
      // the screen is reached, because menu() hands it to the input.
      this->screen = phone;
      (this->*screen.reach)();
      // An ASSERT inside a reach method only returns from that method, so the test has to stop
      // itself.
      if (HasFatalFailure()) return;
      frames(60);  // the controls have popped in
      ASSERT_TRUE(ads->bannerUp());
      const SceneObject* banner = find("AdsOverlay/Banner");
      const Rect bannerRect = banner->get<engine::RectTransform>()->screenRect();
      const Rect whole{{0, 0}, phone};
      const auto shown = controls();
      // The checks further down see only what controls() returned, so without this list a covered
      // or missing control would pass unnoticed.
      for (const std::string& path : screen.controls)
        EXPECT_TRUE(std::find_if(shown.begin(), shown.end(), [&](SceneObject* o) { return o->path() == path; }) !=
                    shown.end())
            << path << " is not reached at its centre";
      for (size_t i = 0; i < shown.size(); ++i) {
        const SceneObject& a = *shown[i];
        const Rect r = a.get<engine::RectTransform>()->screenRect();
        EXPECT_TRUE(whole.contains(r.min) && whole.contains(r.max)) << describe(a) << " is cut by the screen's edge";
        EXPECT_FALSE(overlap(r, bannerRect)) << describe(a) << " touches the banner " << describe(*banner);
        // Starting at i + 1 compares each pair once, which is enough because overlap() is
        // symmetric.
        for (size_t j = i + 1; j < shown.size(); ++j) {
          const SceneObject& b = *shown[j];
          // A control nested in another is expected to share its area.
          if (under(a, b) || under(b, a)) continue;
          EXPECT_FALSE(overlap(r, b.get<engine::RectTransform>()->screenRect()))
              << describe(a) << " touches " << describe(b);
        }
        for (const std::string& path : screen.cards) {
          const SceneObject* card = find(path);
          ASSERT_TRUE(card && card->activeInHierarchy()) << path;
          // A control on a card is exempt from that card only: the store's Color4/Tap lies under
          // Colors but is still held against Hats.
          if (under(a, *card)) continue;
          EXPECT_FALSE(overlap(r, card->get<engine::RectTransform>()->screenRect()))
              << describe(a) << " touches the card " << describe(*card);
        }
      }
    }
}

}  // namespace
