/*
 * Makes this build's HTTP, picture decoder and link opener through the make functions, keeps
 * ownership of them and gives the world plain pointers. The simulated ads and store review are
 * systems of the world itself, so they are only looked up and set.
 */
#include "app/services_setup.h"

#include "engine/core/world.h"
#include "engine/services/document_remote_config.h"
#include "engine/services/http.h"
#include "engine/services/image_decoder.h"
#include "engine/services/simulated_ads.h"
#include "engine/services/simulated_review.h"
#include "engine/services/url_opener.h"

namespace app {

std::string defaultRemoteConfig() { return std::string(FIZZ_ASSETS) + "/remote_config.json"; }

GameServices::GameServices(engine::World& world, const ServiceSettings& settings)
    : ads_(world.system<engine::SimulatedAds>()) {
  ads_.setFailing(settings.adsFail);
  world.services().set<engine::AdsService>(&ads_);
  world.services().set<engine::ReviewService>(&world.system<engine::SimulatedReview>());
  http_ = makeHttp();
  decoder_ = makeImageDecoder();
  opener_ = makeUrlOpener(world);
  world.services().set<engine::Http>(http_.get());
  world.services().set<engine::ImageDecoder>(decoder_.get());
  world.services().set<engine::UrlOpener>(opener_.get());
  if (!settings.remoteConfig.empty()) {
    // Made last because it is given the HTTP object, which has to exist first and outlive it. With
    // an empty address no remote configuration is set here, and settleFetches returns at once.
    remote_ = std::make_unique<engine::DocumentRemoteConfig>(world, http_.get(), settings.remoteConfig);
    world.services().set<engine::RemoteConfigService>(remote_.get());
  }
}

GameServices::~GameServices() {
  remote_.reset();  // its file reads first, then the HTTP requests
  http_.reset();
}

void GameServices::settleFetches() {
  if (remote_) remote_->waitIdle();
}

}  // namespace app
