/*
 * Exercises ad placements in a simulated world and checks when they ask for an ad, which unit they
 * use and what they report back. A test places components, runs frames so that an ad can load,
 * calls a show method, then reads the outcome from the ad service, the log, the analytics events
 * or the probes. Loading takes simulated time, so a show call made too early is a case of its own.
 * Count-paced and rewarded shows swap in a new handle at once, so anything needed from the old
 * handle is taken or hooked before the call.
 */
#include <gtest/gtest.h>

#include "engine/services/ads.h"
#include "game/services/AdmobManager.h"
#include "game/services/Banner.h"
#include "game/services/Interstitial.h"
#include "game/services/Rewarded.h"
#include "tests/game/services/services_fixture.h"

namespace services_test {
namespace {

using game::Interstitial;
using game::Rewarded;

struct AdPlacementsTest : ServicesTest {
  Interstitial* interstitial(int timesToShow, float secondsToShow) {
    return place<Interstitial>("Interstitial", [&](Interstitial& i) {
      i.AutoLoad = true;
      i.Android = "unit/interstitial";
      i.timesToShow = timesToShow;
      i.secondsToShow = secondsToShow;
    });
  }
  // Waits for the placement's ad to load, then lets a shown one run out and
  // be closed.
  void loadUp() { seconds(0.6); }
  // The ad comes up in the frames after the request, hence the two frames before the first check.
  // The wait runs 0.1 s past the configured length before closing. A failed ASSERT here leaves
  // only this helper, and the calling test carries on.
  void sitThrough() {
    frames(2);
    ASSERT_TRUE(ads.fullScreenUp());
    seconds(ads.settings().interstitialSeconds + 0.1);
    ads.close();
    frames(2);
    ASSERT_FALSE(ads.fullScreenUp());
  }
  int shown = 0;
  // The callback sits on the current handle, so it must be set again after a show replaces that
  // handle. Setting it twice on the same handle only overwrites it and counts nothing double.
  void countShows(Interstitial& i) {
    // Every fresh handle reports its opening to the count.
    i.interstitial->events.opening = [this] { ++shown; };
  }
};

TEST_F(AdPlacementsTest, CountPacingReachesAnAdEveryThirdCall) {
  Interstitial* i = interstitial(3, 0);
  loadUp();
  for (int call = 1; call <= 6; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    countShows(*i);
    const auto before = i->interstitial;
    // Without the clear, the line logged by call 3 would still be found at call 4.
    world.log().clear();
    i->Show();
    const bool reached = call % 3 == 0;
    EXPECT_EQ(logged("Showing Ad"), reached);
    // The counter runs 1, 2, 0 and again 1, 2, 0 over the six calls.
    EXPECT_EQ(i->m_times, reached ? 0 : call % 3);
    EXPECT_EQ(i->interstitial != before, reached);  // a fresh ad is asked for whether or not one showed
    if (reached) {
      sitThrough();
      EXPECT_EQ(shown, call / 3);
      // The handle made by call 3 has to finish loading before call 6 can show it.
      loadUp();
    }
  }
  EXPECT_TRUE(analytics.events().empty());  // the count-paced request logs nothing
}

TEST_F(AdPlacementsTest, CountPacingWithoutALoadedAdStillResetsAndReloads) {
  // With a threshold of 1 the very first call is due, so only the missing ad keeps the screen
  // empty.
  Interstitial* i = interstitial(1, 0);  // not loaded yet: the load takes half a second
  const auto before = i->interstitial;
  i->Show();
  EXPECT_TRUE(logged("Showing Ad"));
  EXPECT_EQ(i->m_times, 0);
  EXPECT_NE(i->interstitial, before);
  frames(2);
  EXPECT_FALSE(ads.fullScreenUp());
}

TEST_F(AdPlacementsTest, TimePacingFollowsGameTimeAndCountsItsAds) {
  Interstitial* i = interstitial(0, 30);
  loadUp();
  i->ShowByOffestTime();
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"ShowInterstitial/Showed", "Interstitial_1/number"}));
  sitThrough();  // game time stands still while the ad is up
  const float shownAt = i->lastTime;
  EXPECT_NEAR(shownAt, world.time().time, 0.1);

  seconds(10);
  world.log().clear();
  i->ShowByOffestTime();
  EXPECT_EQ(analytics.events().size(), 2u);
  ASSERT_EQ(world.log().lines().size(), 1u);
  EXPECT_NEAR(std::stof(world.log().lines()[0]), 10, 0.1);  // the elapsed game time, alone
  frames(2);
  EXPECT_FALSE(ads.fullScreenUp());

  // Together with the 10 s above this makes about 31 s since the last ad, just over the 30 s
  // interval.
  seconds(21);
  i->ShowByOffestTime();
  EXPECT_EQ(eventNames().back(), "Interstitial_2/number");
  frames(2);
  EXPECT_TRUE(ads.fullScreenUp());
  EXPECT_EQ(world.time().timeScale, 0);
}

TEST_F(AdPlacementsTest, TimePacingWithoutALoadedAdLeavesTheIntervalOpen) {
  Interstitial* i = interstitial(0, 30);
  i->ShowByOffestTime();  // nothing loaded yet
  EXPECT_TRUE(analytics.events().empty());
  EXPECT_EQ(i->lastTime, 0);
  loadUp();
  // Only about 0.6 s of game time has passed, so the 30 s interval does not hold back the first
  // ad.
  i->ShowByOffestTime();  // tries again at once and shows
  EXPECT_EQ(eventNames().back(), "Interstitial_1/number");
}

TEST_F(AdPlacementsTest, TimePacingOfZeroShowsEveryLoadedAd) {
  Interstitial* i = interstitial(0, 0);
  for (int n = 1; n <= 3; ++n) {
    loadUp();
    i->ShowByOffestTime();
    sitThrough();
  }
  EXPECT_EQ(i->interstitialsCount, 3);
}

TEST_F(AdPlacementsTest, TestUnitsReplaceTheProductionOnesWhenTheSwitchIsOn) {
  for (const bool test : {false, true}) {
    SCOPED_TRACE(test ? "test ads" : "production ads");
    // The switch is placed before the LoadAd calls, which pick the unit id; the ids are read
    // without waiting for a load.
    place<game::AdmobManager>("Manager", [&](game::AdmobManager& m) { m.TestAds = test; });
    auto* banner = place<game::Banner>("Banner", [](game::Banner& b) { b.Android = "prod/banner"; });
    auto* inter = place<Interstitial>("Inter", [](Interstitial& i) { i.Android = "prod/inter"; });
    auto* rewarded = place<Rewarded>("Rewarded", [](Rewarded& r) { r.Android = "prod/rewarded"; });
    banner->LoadAd();
    inter->LoadAd();
    rewarded->LoadAd();
    EXPECT_EQ(banner->bannerView->unitId(), test ? game::Banner::kTestUnit : "prod/banner");
    EXPECT_EQ(inter->interstitial->unitId(), test ? game::Interstitial::kTestUnit : "prod/inter");
    EXPECT_EQ(rewarded->rewardedAd->unitId(), test ? game::Rewarded::kTestUnit : "prod/rewarded");
  }
}

TEST_F(AdPlacementsTest, TheManagerFindsThePlacementsOfTheScene) {
  auto* banner = place<game::Banner>("Banner");
  auto* inter = place<Interstitial>("Inter");
  // Placed last, so that both placements already exist when the manager looks for them.
  auto* manager = place<game::AdmobManager>("Manager");
  EXPECT_EQ(manager->BannerAd.get(), banner);
  EXPECT_EQ(manager->InterstitialAd.get(), inter);
}

TEST_F(AdPlacementsTest, TheBannerShowsAtTheBottomOnceLoaded) {
  auto* banner = place<game::Banner>("Banner", [](game::Banner& b) { b.AutoLoad = true; });
  frames(2);
  EXPECT_FALSE(ads.bannerUp());
  loadUp();
  EXPECT_TRUE(ads.bannerUp());
  banner->Hide();
  frames(1);
  EXPECT_FALSE(ads.bannerUp());
  // No new load is waited for: the banner is back within one frame of being hidden.
  banner->Show();
  frames(1);
  EXPECT_TRUE(ads.bannerUp());
}

// ---- Rewarded -------------------------------------------------------------

struct RewardedTest : ServicesTest {
  EventProbe* payer = nullptr;
  // Closing and failing to show both arrive as "B", so tests tell outcomes apart by the number of
  // calls and the situation.
  EventProbe* outcomes = nullptr;
  Rewarded* rewarded = nullptr;
  void SetUp() override {
    ServicesTest::SetUp();
    payer = place<EventProbe>("Payer");
    outcomes = place<EventProbe>("Outcomes");
    rewarded = place<Rewarded>("Rewarded", [&](Rewarded& r) {
      r.AutoLoad = true;
      r.UserEarnedReward = bind(*payer, "A");
      r.OnAdOpening = bind(*outcomes, "A");
      r.AdClosed = bind(*outcomes, "B");
      r.AdFailedToShow = bind(*outcomes, "B");
    });
  }
};

TEST_F(RewardedTest, AWatchedVideoPaysOnceHalfASecondOfGameTimeAfterTheReward) {
  seconds(0.6);
  const auto first = rewarded->rewardedAd;
  rewarded->UserChoseToWatchAd();
  EXPECT_NE(rewarded->rewardedAd, first);  // the next video is asked for at once
  frames(2);
  ASSERT_TRUE(ads.rewardedUp());
  EXPECT_EQ(outcomes->calls.size(), 1u);  // opening, through the dropped handle
  EXPECT_EQ(world.time().timeScale, 0);
  // The bound of 1000 frames ends the loop if the video never closes; the duration check below
  // then fails instead of the test hanging.
  int waited = 0;
  while (ads.fullScreenUp() && waited++ < 1000) frames(1);
  EXPECT_NEAR(waited * kDt, ads.settings().rewardedSeconds, 0.05);  // it closed itself after the reward
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_TRUE(payer->calls.empty());  // not at once
  const uint64_t rewardFrame = world.time().frameCount;
  seconds(1);
  ASSERT_EQ(payer->calls.size(), 1u);
  // The first two characters of a recorded call are skipped; the rest is the frame number. The
  // payout comes after rewardFrame, so the unsigned difference below cannot wrap.
  const uint64_t paidFrame = std::stoull(payer->calls[0].substr(2));
  EXPECT_NEAR((paidFrame - rewardFrame) * kDt, 0.5, 0.05);
  EXPECT_EQ(outcomes->calls.size(), 2u);  // opening and closed
}

TEST_F(RewardedTest, NoLoadedVideoShowsNothingAndPaysNothing) {
  rewarded->UserChoseToWatchAd();  // still loading
  // Long enough for the load to finish, which shows that a refused request is not honoured later.
  seconds(7);
  EXPECT_FALSE(ads.fullScreenUp());
  EXPECT_TRUE(payer->calls.empty());
  EXPECT_TRUE(outcomes->calls.empty());
}

TEST_F(RewardedTest, AFailingNetworkRaisesFailedToShowAndTimeRunsOn) {
  seconds(0.6);
  // Switched on after the load, so the failure strikes at the show rather than at the load.
  ads.setFailing(true);
  rewarded->UserChoseToWatchAd();
  frames(2);
  EXPECT_FALSE(ads.fullScreenUp());
  EXPECT_EQ(outcomes->calls.size(), 1u);  // failed to show
  EXPECT_EQ(world.time().timeScale, 1);
  seconds(1);
  EXPECT_FALSE(rewarded->rewardedAd->isLoaded());  // every load fails too
  EXPECT_TRUE(payer->calls.empty());
}

TEST_F(RewardedTest, LeavingTheVideoEarlyPaysNothingAndResumesTime) {
  seconds(0.6);
  rewarded->UserChoseToWatchAd();
  frames(2);
  ASSERT_TRUE(ads.closable());
  ads.close();
  // Outlasts the half-second payout delay, so a payout still pending would be seen.
  seconds(7);
  EXPECT_TRUE(payer->calls.empty());
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_FALSE(world.audioPaused());
}

// A network that reports the same reward twice still pays once.
TEST_F(RewardedTest, EachShownVideoPaysAtMostOnce) {
  // Gives a handle with its events wired up; the rewards are then raised on it directly, without
  // showing a video.
  rewarded->LoadAd();
  engine::AdReward reward{"coins", 1};
  rewarded->rewardedAd->events.userEarnedReward(reward);
  rewarded->rewardedAd->events.userEarnedReward(reward);
  seconds(1);
  EXPECT_EQ(payer->calls.size(), 1u);
  EXPECT_TRUE(logged("Rewarded: a second reward for the same video is ignored"));
}

}  // namespace
}  // namespace services_test
