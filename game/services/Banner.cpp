/*
 * Creates a banner ad through the world's ads service and keeps it for Show and Hide. Without that
 * service LoadAd changes nothing.
 */
#include "game/services/Banner.h"

#include "engine/core/world.h"
#include "engine/services/ads.h"
#include "game/services/AdmobManager.h"

namespace game {

void Banner::reflect(engine::Reflect<Banner>& r) {
  r.FIZZ_FIELD(Banner::Android).FIZZ_FIELD(Banner::AutoLoad);
  r.op("LoadAd", &Banner::LoadAd).op("Show", &Banner::Show).op("Hide", &Banner::Hide);
}

void Banner::onFirstFrame() {
  if (engine::AdsService* ads = world().services().get<engine::AdsService>()) ads->initialize([] {});
  if (AutoLoad) LoadAd();  // without waiting for the initialisation
}

void Banner::LoadAd() {
  engine::AdsService* ads = world().services().get<engine::AdsService>();
  if (!ads) return;
  // A repeated load replaces the held ad. The unit is chosen here, so a later change of testads
  // takes effect only at the next LoadAd.
  bannerView = ads->create(engine::AdFormat::Banner, AdmobManager::testads ? kTestUnit : Android);
  bannerView->load(engine::AdRequest{});
}

void Banner::Show() {
  if (bannerView) bannerView->show();
}

void Banner::Hide() {
  if (bannerView) bannerView->hide();
}

}  // namespace game
