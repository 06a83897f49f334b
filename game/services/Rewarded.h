#pragma once
// The rewarded video placement. Its outcomes are raised as scene events; the
// scene binds UserEarnedReward to the operation that pays the reward of the
// control that plays the video.
#include <memory>
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/ui/scene_event.h"

namespace engine {
class Ad;
struct AdReward;
}  // namespace engine

namespace game {

class Rewarded : public engine::Component {
  FIZZ_COMPONENT(Rewarded)
  static void reflect(engine::Reflect<Rewarded>& r);

  static constexpr const char* kTestUnit = "ca-app-pub-3940256099942544/5224354917";

  std::shared_ptr<engine::Ad> rewardedAd;  // replaced by every load; a shown one still reports
  std::string Android;                     // the production ad unit
  bool AutoLoad = false;
  engine::SceneEvent AdLoaded, AdFailedToLoad, OnAdOpening, AdFailedToShow, AdClosed, UserEarnedReward;

  void LoadAd();
  void UserChoseToWatchAd();  // shows the video when one is loaded, and asks for the next in any case

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad();
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow();
  void HandleUserEarnedReward(const engine::AdReward& reward);
  void HandleRewardedAdClosed();

  void onFirstFrame() override;

 private:
  engine::Sequence wait();
};

}  // namespace game
