#pragma once
// The scene's ad manager: holds the test-ads switch that every placement
// reads when it loads, finds the banner and interstitial placements, and can
// take the interstitial's pacing interval from remote configuration.
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace game {

class Banner;
class Interstitial;

class AdmobManager : public engine::Component {
  FIZZ_COMPONENT(AdmobManager)
  static void reflect(engine::Reflect<AdmobManager>& r);

  engine::Ref<game::Banner> BannerAd;              // found when the manager is created
  engine::Ref<game::Interstitial> InterstitialAd;  // found the same way; others reach the interstitial here
  bool TestAds = false;                            // use the ads service's test units
  bool firebase = false;                           // read the pacing interval remotely
  std::string SecondsToShowAds_Brimwick = "SecondsToShowAds_Brimwick";  // its remote key

  static inline bool testads = false;  // a copy of the last created manager's TestAds

  void RecoverRemoteValues();
  void FetchComplete();

  void onCreated() override;
};

}  // namespace game
