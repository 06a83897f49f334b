/*
 * Publishes the test switch, looks up the two placements and, when firebase is set, replaces the
 * interstitial's interval with a remotely configured whole number. Creation starts the fetch and
 * FetchComplete applies its result.
 */
#include "game/services/AdmobManager.h"

#include "engine/core/world.h"
#include "engine/services/remote_config.h"
#include "game/services/Banner.h"
#include "game/services/Interstitial.h"
#include "game/services/remote_fetch.h"

namespace game {

void AdmobManager::reflect(engine::Reflect<AdmobManager>& r) {
  r.FIZZ_FIELD(AdmobManager::BannerAd)
      .FIZZ_FIELD(AdmobManager::InterstitialAd)
      .FIZZ_FIELD(AdmobManager::TestAds)
      .FIZZ_FIELD(AdmobManager::firebase)
      .FIZZ_FIELD(AdmobManager::SecondsToShowAds_Brimwick);
  r.op("RecoverRemoteValues", &AdmobManager::RecoverRemoteValues).op("FetchComplete", &AdmobManager::FetchComplete);
}

void AdmobManager::onCreated() {
  // Banner::LoadAd picks its ad unit from this static, so it has to be set before a banner loads.
  testads = TestAds;
  BannerAd = world().findFirst<Banner>();
  InterstitialAd = world().findFirst<Interstitial>();
  if (firebase) RecoverRemoteValues();
}

void AdmobManager::RecoverRemoteValues() {
  startRemoteFetch(*this, [this](engine::RemoteConfigService&) { FetchComplete(); });
}

void AdmobManager::FetchComplete() {
  engine::RemoteConfigService* remote = world().services().get<engine::RemoteConfigService>();
  // FetchComplete is also registered as an operation and can run without a fetch, so it checks the
  // service's state itself.
  if (!remote || !remote->lastFetchSucceeded()) return;
  const std::string text = remote->value(SecondsToShowAds_Brimwick);
  const auto seconds = parseWhole(text);
  if (!seconds) return;  // a missing or malformed value keeps the scene's interval
  if (InterstitialAd) InterstitialAd->secondsToShow = static_cast<float>(*seconds);
  world().log().write("RemoteConfig Successfully Started");
  world().log().write(text);
}

}  // namespace game
