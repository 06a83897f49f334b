/*
 * Loads an interstitial ad ahead of need and shows it on request, under two pacing rules: a count
 * of calls in Show and elapsed game time in ShowByOffestTime. Both use the same handle and call
 * LoadAd after showing it, so the next ad is already on its way. Their pacing states are separate:
 * an ad shown by Show does not move lastTime.
 */
#include "game/services/Interstitial.h"

#include "engine/core/world.h"
#include "engine/services/ads.h"
#include "game/common/events.h"
#include "game/services/AdmobManager.h"
#include "game/services/remote_fetch.h"

namespace game {

void Interstitial::reflect(engine::Reflect<Interstitial>& r) {
  r.FIZZ_FIELD(Interstitial::Android)
      .FIZZ_FIELD(Interstitial::AutoLoad)
      .FIZZ_FIELD(Interstitial::timesToShow)
      .FIZZ_FIELD(Interstitial::secondsToShow)
      .FIZZ_FIELD(Interstitial::m_times)
      .FIZZ_FIELD(Interstitial::offestTime)
      .FIZZ_FIELD(Interstitial::lastTime)
      .FIZZ_FIELD(Interstitial::interstitialsCount);
  r.op("LoadAd", &Interstitial::LoadAd)
      .op("Show", &Interstitial::Show)
      .op("ShowByOffestTime", &Interstitial::ShowByOffestTime);
}

void Interstitial::onFirstFrame() {
  if (AutoLoad) LoadAd();
}

void Interstitial::LoadAd() {
  engine::AdsService* ads = world().services().get<engine::AdsService>();
  if (!ads) return;
  // The unit is chosen at each load, so a change of testads counts from the next handle on.
  interstitial = ads->create(engine::AdFormat::Interstitial, AdmobManager::testads ? kTestUnit : Android);
  interstitial->load(engine::AdRequest{});
}

void Interstitial::Show() {
  ++m_times;
  // With timesToShow at 3, the first two calls return here and the third goes on.
  if (m_times < timesToShow) return;
  world().log().write("Showing Ad");
  if (interstitial && interstitial->isLoaded()) interstitial->show();
  LoadAd();
  // The count restarts even when no ad was loaded, so the next attempt is again timesToShow calls
  // away.
  m_times = 0;
}

void Interstitial::ShowByOffestTime() {
  const auto clock = static_cast<float>(world().time().time);
  // Before the first ad the request finds a whole interval elapsed; lastTime
  // itself stays 0 until an ad is shown, so a request that finds none loaded
  // leaves the next one free to try at once.
  offestTime = clock - (lastTime == 0 ? clock - secondsToShow : lastTime);
  // With secondsToShow 30 and lastTime 100, a request at 120 stops here with 20, and one at 130
  // passes.
  if (offestTime < secondsToShow) {
    world().log().write(floatText(offestTime));
    return;
  }
  if (!interstitial || !interstitial->isLoaded()) {
    LoadAd();
    return;
  }
  ++interstitialsCount;
  logEvent(world(), "ShowInterstitial", "Showed");
  logEvent(world(), "Interstitial_" + std::to_string(interstitialsCount), "number");
  interstitial->show();
  LoadAd();
  lastTime = clock;
}

}  // namespace game
