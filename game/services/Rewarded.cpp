/*
 * Loads a rewarded video ahead, plays it on request and relays its notifications as scene events.
 * LoadAd makes a handle, wires its callbacks and starts loading; UserChoseToWatchAd shows it and
 * at once replaces it. Two handles can therefore report in the same period, the one on screen and
 * the one loading. The reward takes a detour through the wait sequence, while the other events are
 * raised directly.
 */
#include "game/services/Rewarded.h"

#include "engine/core/world.h"
#include "engine/services/ads.h"
#include "game/services/AdmobManager.h"

namespace game {

void Rewarded::reflect(engine::Reflect<Rewarded>& r) {
  r.FIZZ_FIELD(Rewarded::Android)
      .FIZZ_FIELD(Rewarded::AutoLoad)
      .FIZZ_FIELD(Rewarded::AdLoaded)
      .FIZZ_FIELD(Rewarded::AdFailedToLoad)
      .FIZZ_FIELD(Rewarded::OnAdOpening)
      .FIZZ_FIELD(Rewarded::AdFailedToShow)
      .FIZZ_FIELD(Rewarded::AdClosed)
      .FIZZ_FIELD(Rewarded::UserEarnedReward);
  r.op("LoadAd", &Rewarded::LoadAd).op("UserChoseToWatchAd", &Rewarded::UserChoseToWatchAd);
}

void Rewarded::onFirstFrame() {
  if (AutoLoad) LoadAd();
}

void Rewarded::LoadAd() {
  engine::AdsService* ads = world().services().get<engine::AdsService>();
  if (!ads) return;
  rewardedAd = ads->create(engine::AdFormat::Rewarded, AdmobManager::testads ? kTestUnit : Android);
  // The handle may outlive this placement (a video on screen still reports
  // after the reload), so its notifications hold it weakly.
  engine::Ref<Rewarded> self(this);
  // The callbacks are stored in the handle, so they must not capture rewardedAd: the handle would
  // then own itself and never be freed.
  auto& events = rewardedAd->events;
  events.loaded = [self] {
    if (self) self->HandleRewardedAdLoaded();
  };
  events.opening = [self] {
    if (self) self->HandleRewardedAdOpening();
  };
  events.failedToShow = [self] {
    if (self) self->HandleRewardedAdFailedToShow();
  };
  // One handle shows one video, and one video pays once, whatever the
  // network reports.
  events.userEarnedReward = [self, paid = std::make_shared<bool>(false)](const engine::AdReward& reward) {
    if (!self) return;
    // The flag is made anew in each LoadAd and shared by copies of the callback, so the limit
    // holds per video and not per placement.
    if (*paid) {
      self->world().log().write("Rewarded: a second reward for the same video is ignored");
      return;
    }
    *paid = true;
    self->HandleUserEarnedReward(reward);
  };
  events.closed = [self] {
    if (self) self->HandleRewardedAdClosed();
  };
  events.failedToLoad = [self] {
    if (self) self->HandleRewardedAdFailedToLoad();
  };
  // Loading starts after the callbacks are set, so even an outcome reported at once finds its
  // listener.
  rewardedAd->load(engine::AdRequest{});
}

void Rewarded::UserChoseToWatchAd() {
  if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
  LoadAd();
}

void Rewarded::HandleRewardedAdLoaded() { AdLoaded.invoke(world()); }
void Rewarded::HandleRewardedAdFailedToLoad() { AdFailedToLoad.invoke(world()); }
void Rewarded::HandleRewardedAdOpening() { OnAdOpening.invoke(world()); }
void Rewarded::HandleRewardedAdFailedToShow() { AdFailedToShow.invoke(world()); }
// The network's reward details are not used; what is paid depends on what the scene binds to
// UserEarnedReward.
void Rewarded::HandleUserEarnedReward(const engine::AdReward&) { startSequence("wait", wait()); }
void Rewarded::HandleRewardedAdClosed() { AdClosed.invoke(world()); }

// Raises the reward half a second after it is reported. AdClosed may come first, so its listeners
// must not conclude that no reward is due.
engine::Sequence Rewarded::wait() {
  co_await engine::wait(0.5);
  UserEarnedReward.invoke(world());
}

}  // namespace game
