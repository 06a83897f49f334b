// The three rewarded-video controls of the main scene, tapped as a player
// would with the simulated ads network: each video watched to its end pays its
// control's reward once; a video left early, one that never loaded and one
// that fails to show pay nothing, and the panel's other control goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/game/services/main_scene_ads.h"

namespace {

enum class Outcome { Watched, LeftEarly, NeverLoaded, FailsToShow };

struct RewardedControlsTest : services_test::MainSceneWithAds {
  int seen(const std::string& event) const {
    const auto all = events();
    return static_cast<int>(std::count(all.begin(), all.end(), event));
  }
};

struct Control {
  const char* name;
  void (RewardedControlsTest::*reach)();
  const char* button;
  const char* event;                                     // the payer's analytics event
  std::function<bool(RewardedControlsTest&, int)> paid;  // the reward is in place (the plate before the tap)
  const char* other;                                     // the panel's control without a video
  std::function<bool(RewardedControlsTest&)> wentOn;     // what that control did
};

const Control kControls[] = {
    {"Continue", &RewardedControlsTest::crash, "UI/GameOverPanel/ContinueButton", "AdRewardedContinueGame/Watched",
     [](RewardedControlsTest& t, int) { return t.player().isPlaying && !t.shown("UI/GameOverPanel"); },
     "UI/GameOverPanel/RetryButton",
     [](RewardedControlsTest& t) { return !t.shown("UI/GameOverPanel") && t.shown("UI/MenuPanel"); }},
    {"Triple", &RewardedControlsTest::win, "UI/LevelCompletePanel/TripleButton", "AdRewardedDuplicateCoins/Watched",
     [](RewardedControlsTest& t, int plate) {
       return plate > 0 && t.prefs.getInt("GAMEMONEY") == 3 * plate && t.prefs.getInt("LEVEL") == 1 &&
              !t.shown("UI/LevelCompletePanel");
     },
     "UI/LevelCompletePanel/ContinueButton",
     [](RewardedControlsTest& t) { return t.prefs.getInt("LEVEL") == 1 && !t.shown("UI/LevelCompletePanel"); }},
    {"MoreKeys", &RewardedControlsTest::spendTheKeys, "UI/ChestRoomPanel/MoreKeysButton", "AdRewardedMoreKeys/Watched",
     [](RewardedControlsTest& t, int) { return t.room().keys == 3 && t.shown("UI/ChestRoomPanel"); },
     "UI/ChestRoomPanel/NoThanksButton", [](RewardedControlsTest& t) { return !t.shown("UI/ChestRoomPanel"); }},
};

struct RewardedControlCase : RewardedControlsTest,
                             ::testing::WithParamInterface<std::tuple<const Control*, Outcome>> {};

TEST_P(RewardedControlCase, AVideoWatchedPaysOnceAndNoVideoPaysNothing) {
  const auto [control, outcome] = GetParam();
  failFromStart = outcome == Outcome::NeverLoaded;
  (this->*control->reach)();
  if (HasFatalFailure()) return;
  const int money = prefs.getInt("GAMEMONEY"), plate = level().lastAmount;
  if (outcome == Outcome::FailsToShow) ads->setFailing(true);
  tap(control->button);
  frames(2);
  const bool onScreen = outcome == Outcome::Watched || outcome == Outcome::LeftEarly;
  ASSERT_EQ(ads->rewardedUp(), onScreen);
  EXPECT_EQ(world->time().timeScale, onScreen ? 0 : 1) << "game time stands still under the video only";
  if (outcome == Outcome::LeftEarly) ads->close();
  ASSERT_TRUE(until([&] { return !ads->fullScreenUp(); }, 10));
  if (outcome == Outcome::Watched) {
    ASSERT_TRUE(until([&] { return seen(control->event) > 0; }, 1)) << "the reward comes half a second later";
    EXPECT_TRUE(control->paid(*this, plate));
  }
  frames(60 * 6);  // the continue's countdown, and more
  EXPECT_EQ(world->time().timeScale, 1);
  EXPECT_FALSE(world->audioPaused());
  if (outcome == Outcome::Watched) {
    EXPECT_EQ(seen(control->event), 1) << "paid once";
    return;
  }
  EXPECT_EQ(seen(control->event), 0);
  EXPECT_EQ(prefs.getInt("GAMEMONEY"), money) << "nothing paid";
  tap(control->other);
  frames(30);
  EXPECT_TRUE(control->wentOn(*this)) << "the game goes on through " << control->other;
}

// The continue's reward comes half a second after its video closes; a player
// who pressed retry in that time has left the failed run, which stays left.
TEST_F(RewardedControlsTest, AContinueRewardAfterARetryIsNotPaid) {
  crash();
  tap("UI/GameOverPanel/ContinueButton");
  ASSERT_TRUE(until([&] { return ads->rewardedUp(); }, 1));
  ASSERT_TRUE(until([&] { return !ads->fullScreenUp(); }, 10));
  tap("UI/GameOverPanel/RetryButton");
  frames(60);
  EXPECT_EQ(seen("AdRewardedContinueGame/Watched"), 0);
  EXPECT_FALSE(player().isPlaying);
  EXPECT_TRUE(shown("UI/MenuPanel"));
  EXPECT_EQ(count("Player: a continue came after the failed run was left; not paid"), 1);
  tap("UI/MenuPanel/PlayButton");
  EXPECT_TRUE(player().isPlaying) << "the retried level plays";
}

const char* outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Watched: return "Watched";
    case Outcome::LeftEarly: return "LeftEarly";
    case Outcome::NeverLoaded: return "NeverLoaded";
    case Outcome::FailsToShow: return "FailsToShow";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(MainScene, RewardedControlCase,
                         ::testing::Combine(::testing::Values(&kControls[0], &kControls[1], &kControls[2]),
                                            ::testing::Values(Outcome::Watched, Outcome::LeftEarly,
                                                              Outcome::NeverLoaded, Outcome::FailsToShow)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)->name) + "_" +
                                  outcomeName(std::get<1>(info.param));
                         });

}  // namespace
