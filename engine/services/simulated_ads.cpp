/*
 * Plays an ad network inside the world's frames. The service and its ads share one Core: load and
 * show only record there what is wanted, and frameStart acts on it, settling loads, opening or
 * ending the full-screen ad, refreshing the overlay and then delivering the queued notifications.
 * Ad events pass through the outbox, so a handler is not called from inside the load or show that
 * caused it. Opening stops the world's time and sound and closing restores them, while the
 * countdowns go by the realtime clock.
 */
#include "engine/services/simulated_ads.h"

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/services/overlay.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace engine {

// The network's state, shared with its ads so that an ad the game still
// holds never points at a network that is gone.
struct SimulatedAds::Core {
  Settings settings;
  bool failing = false;
  double now = 0;  // real clock of the world
  // Weak, so an ad that the game drops while it loads is not kept alive by this list.
  std::vector<std::weak_ptr<SimAd>> loading;
  std::shared_ptr<SimAd> toShow;   // asked to show, opens at the next frame
  std::shared_ptr<SimAd> showing;  // on screen; kept alive until it closes
  double shownAt = 0;
  bool rewardPaid = false;
  std::weak_ptr<SimAd> banner;                // the last banner that loaded
  std::vector<std::function<void()>> outbox;  // notifications for the next frame start

  void notify(const std::shared_ptr<SimAd>& ad, std::function<void()> AdEvents::*event);
};

class SimulatedAds::SimAd : public Ad, public std::enable_shared_from_this<SimAd> {
 public:
  enum class State { Idle, Loading, Loaded, Failed, Used };
  SimAd(AdFormat format, std::string unitId, std::shared_ptr<Core> core)
      : Ad(format, std::move(unitId)), core_(std::move(core)) {}

  void load(const AdRequest&) override {
    state = State::Loading;
    readyAt = core_->now + core_->settings.loadSeconds;
    // Loading twice leaves two entries for one ad; the first to find it ready changes its state,
    // and frameStart skips the other.
    core_->loading.push_back(weak_from_this());
  }
  bool isLoaded() const override { return state == State::Loaded; }
  void show() override {
    // A banner is not used up by showing: this only lifts hide(), and updateOverlay decides
    // whether it has loaded.
    if (format() == AdFormat::Banner) {
      hidden = false;
      return;
    }
    // One full-screen ad at a time. A loaded ad refused here stays Loaded, so the game may try it
    // again later.
    if (state != State::Loaded || core_->failing || core_->toShow || core_->showing) {
      core_->notify(shared_from_this(), &AdEvents::failedToShow);
      return;
    }
    state = State::Used;  // an ad shows once
    core_->toShow = shared_from_this();
  }
  void hide() override { hidden = true; }

  State state = State::Idle;
  double readyAt = 0;
  bool hidden = false;

 private:
  std::shared_ptr<Core> core_;
};

void SimulatedAds::Core::notify(const std::shared_ptr<SimAd>& ad, std::function<void()> AdEvents::*event) {
  // The closure owns the ad until delivery, and the handler is read only then, so one assigned
  // after this call still runs.
  outbox.push_back([ad, event] {
    if (const auto& handler = ad->events.*event) handler();
  });
}

SimulatedAds::SimulatedAds(World& world) : world_(world), core_(std::make_shared<Core>()) {}

// An ad owns the core and the core may own the ad in return; unless these references are cut,
// neither would be freed.
SimulatedAds::~SimulatedAds() {
  // The ads the game still holds keep the core; what the core holds of them goes.
  core_->toShow.reset();
  core_->showing.reset();
  core_->outbox.clear();
}

void SimulatedAds::initialize(std::function<void()> done) {
  if (done) core_->outbox.push_back(std::move(done));
}

std::shared_ptr<Ad> SimulatedAds::create(AdFormat format, const std::string& unitId) {
  return std::make_shared<SimAd>(format, unitId, core_);
}

void SimulatedAds::setFailing(bool failing) { core_->failing = failing; }
bool SimulatedAds::failing() const { return core_->failing; }
SimulatedAds::Settings& SimulatedAds::settings() { return core_->settings; }

bool SimulatedAds::fullScreenUp() const { return core_->showing != nullptr; }
bool SimulatedAds::rewardedUp() const { return core_->showing && core_->showing->format() == AdFormat::Rewarded; }

bool SimulatedAds::closable() const {
  if (!core_->showing) return false;
  // A rewarded video may be left early, for no reward; an interstitial only
  // once its countdown is over.
  return rewardedUp() || core_->now - core_->shownAt >= core_->settings.interstitialSeconds;
}

void SimulatedAds::close() {
  if (closable()) closeShowing();
}

bool SimulatedAds::bannerUp() const { return banner_ && banner_->activeSelf(); }

void SimulatedAds::frameStart() {
  Core& c = *core_;
  // Stays fixed until the next frame, so a load called in between counts its delay from this
  // value.
  c.now = world_.time().realtime;

  // Taken out first, because the loop pushes the ads that are not ready back into c.loading.
  const auto loading = std::move(c.loading);
  c.loading.clear();
  for (const auto& weak : loading) {
    const auto ad = weak.lock();
    if (!ad || ad->state != SimAd::State::Loading) continue;
    // With a delay of 0.5, a load at 10.0 is ready at 10.5: a frame at 10.4 puts it back, one at
    // 10.6 settles it.
    if (ad->readyAt > c.now) {
      c.loading.push_back(ad);
      continue;
    }
    // Read when the delay ends, so setFailing also decides loads that were already under way.
    if (c.failing) {
      ad->state = SimAd::State::Failed;
      c.notify(ad, &AdEvents::failedToLoad);
      continue;
    }
    ad->state = SimAd::State::Loaded;
    if (ad->format() == AdFormat::Banner) c.banner = ad;
    c.notify(ad, &AdEvents::loaded);
  }

  if (c.toShow && !c.showing) openShowing();
  // Only a rewarded ad ends by itself; an interstitial stays up until close() is called.
  if (c.showing && c.showing->format() == AdFormat::Rewarded && c.now - c.shownAt >= c.settings.rewardedSeconds) {
    if (!c.rewardPaid) {
      c.rewardPaid = true;
      const auto ad = c.showing;
      // Queued before closeShowing queues its own event, so the game hears of the reward before
      // the closing.
      c.outbox.push_back([ad] {
        if (ad->events.userEarnedReward) ad->events.userEarnedReward({"reward", 1});
      });
    }
    closeShowing();
  }
  updateOverlay();

  // Last, so that what the game does in a notification (load, show) is seen
  // at the next frame, as from a network.
  const auto outbox = std::move(c.outbox);
  c.outbox.clear();
  // Handlers may queue more while this runs; that lands in the emptied outbox and goes out next
  // frame.
  for (const auto& deliver : outbox) deliver();
}

void SimulatedAds::openShowing() {
  Core& c = *core_;
  // The move also empties toShow, which show() tests before it accepts another ad.
  c.showing = std::move(c.toShow);
  c.shownAt = c.now;
  c.rewardPaid = false;
  // Saved before it is zeroed, so a game already slowed or paused gets its own scale back.
  savedTimeScale_ = world_.time().timeScale;
  world_.setTimeScale(0);
  world_.setAudioPaused(true);
  c.notify(c.showing, &AdEvents::opening);
}

void SimulatedAds::closeShowing() {
  Core& c = *core_;
  world_.setTimeScale(savedTimeScale_);
  world_.setAudioPaused(false);
  // Needs the ad that is showing, so it comes before the reset.
  c.notify(c.showing, &AdEvents::closed);
  c.showing.reset();
  // close() may be called outside frameStart, so the overlay is hidden now and not a frame later.
  updateOverlay();
}

void SimulatedAds::buildOverlay() {
  using overlay::Box;
  SceneObject* root = overlay::canvas(world_, "AdsOverlay", 1000);
  root_ = root;
  // As wide as the screen and 150 high, with its centre 75 above the bottom edge, so it rests on
  // that edge.
  banner_ = overlay::panel(*root, "Banner", {{0, 0}, {1, 0}, {0, 150}, {0, 75}}, {0.12f, 0.12f, 0.16f, 1}, true);
  overlay::label(*banner_, "Label", overlay::kFullScreen, "Test ad  ·  banner", 48);
  fullScreen_ = overlay::panel(*root, "FullScreen", overlay::kFullScreen, {0.05f, 0.05f, 0.1f, 0.96f}, true);
  title_ = overlay::label(*fullScreen_, "Title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {900, 160}, {0, 300}}, "", 80);
  countdown_ = overlay::label(*fullScreen_, "Countdown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {600, 260}, {0, 0}}, "", 200);
  close_ = overlay::button(*fullScreen_, "Close", {{1, 1}, {1, 1}, {260, 130}, {-170, -110}}, "CLOSE",
                           {0.9f, 0.9f, 0.95f, 1}, "CloseAd");
  closeLabel_ = close_->object().findChild("Label")->get<Text>();
  closeLabel_->color = {0.1f, 0.1f, 0.15f, 1};
}

void SimulatedAds::updateOverlay() {
  const Core& c = *core_;
  const auto banner = c.banner.lock();
  const bool showBanner = banner && banner->state == SimAd::State::Loaded && !banner->hidden;
  if (!root_ && !showBanner && !c.showing) return;  // nothing to draw yet
  // If one of these parts was destroyed, what remains is dropped and the whole tree is built anew.
  if (!root_ || !banner_ || !fullScreen_ || !countdown_ || !close_) {
    if (root_) world_.destroy(root_.get());
    buildOverlay();
  }
  banner_->setActive(showBanner);
  fullScreen_->setActive(c.showing != nullptr);
  if (!c.showing) return;
  const bool rewarded = c.showing->format() == AdFormat::Rewarded;
  const double total = rewarded ? c.settings.rewardedSeconds : c.settings.interstitialSeconds;
  // An interstitial of 3 seconds opened at 10.0 has 1.8 left at 11.2 and shows "2"; from 13.0 the
  // text is empty and the close button appears.
  const double left = std::max(0.0, total - (c.now - c.shownAt));
  title_->text = rewarded ? "Test ad  ·  reward in" : "Test ad";
  countdown_->text = left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "";
  closeLabel_->text = rewarded ? "SKIP" : "CLOSE";
  close_->object().setActive(closable());
}

}  // namespace engine
